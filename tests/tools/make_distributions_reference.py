#!/usr/bin/python3
"""Writes tests/data/distributions_reference.csv: reference values of the
distribution functions over a grid of arguments, computed with SciPy.

Run once, offline, with Debian's python3-scipy:
    /usr/bin/python3 tests/tools/make_distributions_reference.py
Each line is: function,arg1,arg2,arg3,value (unused arguments are 0).
"""
import math
import os
import sys

import numpy as np
from scipy import special, stats

rows = []


def ppf(dist, p):
    """SciPy's ppf, polished by Newton steps on the smaller tail: for extreme p
    some ppf implementations are only good to a few digits, while cdf, sf and
    pdf stay accurate."""
    x = dist.ppf(p)
    for _ in range(4):
        f = dist.pdf(x)
        if not (f > 0 and math.isfinite(x)):
            break
        step = (dist.cdf(x) - p) / f if p < 0.5 else ((1 - p) - dist.sf(x)) / f
        x = x - step
    return x


def add(name, args, value):
    args = list(args) + [0] * (3 - len(args))
    value = float(value)
    if not math.isfinite(value):
        return
    rows.append("%s,%s,%s,%s,%s" % (name, *(repr(float(a)) for a in args), repr(value)))


# Log-gamma and what is built on it.
for x in [0.01, 0.1, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4.2, 5, 7.5, 10, 20.5, 50, 100,
          1000, 1.0e5, 1.0e7]:
    add("LnGamma", [x], special.gammaln(x))
for n in [0, 1, 2, 5, 10, 20, 33, 50, 100, 1000, 100000]:
    for k in sorted({0, 1, 2, n // 3, n // 2, n}):
        if 0 <= k <= n:
            add("LnBinomCoeff", [n, k], special.gammaln(n + 1) - special.gammaln(k + 1)
                - special.gammaln(n - k + 1))
            c = math.comb(n, k)
            if c <= 2**31 - 1:
                add("BinomCoeff", [n, k], c)
for a in [0.1, 0.5, 1, 2.5, 10, 100]:
    for b in [0.2, 1, 3, 50]:
        add("LnBeta", [a, b], special.betaln(a, b))
for a, b in [(0.5, 0.5), (1, 1), (2, 2), (0.5, 5), (5, 0.5), (2, 8), (10, 10), (30, 70),
             (100, 0.5), (0.5, 100), (250, 250)]:
    for x in [1e-6, 0.001, 0.05, 0.2, 0.4, 0.5, 0.6, 0.8, 0.95, 0.999]:
        add("IncompleteBeta", [x, a, b], special.betainc(a, b, x))

# Normal.
xs = [-37, -10, -6, -3.5, -2, -1.959964, -1, -0.3, 0, 0.3, 1, 1.959964, 2, 3.5, 6]
for x in xs:
    add("nDistriDensity", [x], stats.norm.pdf(x))
    add("nDistriIntegral", [x], stats.norm.cdf(x))
ps = [1e-12, 1e-8, 1e-4, 0.001, 0.01, 0.025, 0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.975, 0.99,
      0.999, 0.9999, 1 - 1e-8]
for p in ps:
    add("nDistriQuantile", [p], ppf(stats.norm, p))

# Chi-square, t, F.
nus = [1, 2, 3, 5, 10, 30, 100, 1000]
for nu in nus:
    for f in [0.001, 0.05, 0.3, 0.7, 1, 1.5, 2.5, 4, 8]:
        x = f * nu
        add("Chi2DistriDensity", [x, nu], stats.chi2.pdf(x, nu))
        add("chi2DistriIntegral", [x, nu], stats.chi2.cdf(x, nu))
    for t in [-50, -5, -2.5, -1, -0.2, 0, 0.2, 1, 2.5, 5, 50]:
        add("tDistriDensity", [t, nu], stats.t.pdf(t, nu))
        add("tDistriIntegral", [t, nu], stats.t.cdf(t, nu))
    for p in ps:
        add("chi2DistriQuantile", [p, nu], ppf(stats.chi2(nu), p))
        add("tDistriQuantile", [p, nu], ppf(stats.t(nu), p))
for m, n in [(1, 1), (1, 10), (3, 10), (10, 3), (5, 5), (2, 30), (20, 40), (100, 100)]:
    for x in [0.001, 0.1, 0.5, 0.9, 1, 1.5, 3, 10, 100]:
        add("FDistriDensity", [x, m, n], stats.f.pdf(x, m, n))
        add("FDistriIntegral", [x, m, n], stats.f.cdf(x, m, n))
    for p in ps:
        add("FDistriQuantile", [p, m, n], ppf(stats.f(m, n), p))

# Weibull: density k/l (x/l)^(k-1) exp(-(x/l)^k).
for k in [0.5, 1, 1.5, 3.2]:
    for lam in [0.5, 1, 7]:
        for x in [0.01, 0.3, 1, 2.5, 10]:
            add("WeibullDensity", [x, k, lam], stats.weibull_min.pdf(x, k, scale=lam))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                   "distributions_reference.csv")
with open(out, "w") as fh:
    fh.write("# function,arg1,arg2,arg3,value -- SciPy %s (tests/tools/make_distributions_reference.py)\n"
             % __import__("scipy").__version__)
    fh.write("\n".join(rows) + "\n")
print("%d rows -> %s" % (len(rows), os.path.normpath(out)), file=sys.stderr)
