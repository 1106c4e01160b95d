#!/usr/bin/python3
"""Writes tests/data/distribution_tails_reference.csv: high-precision values of
the distribution functions in both tails, for tiny and huge degrees of
freedom, arguments near 0 and far out, and probabilities near 0 and 1.

Run once, offline, with Debian's python3-mpmath (and python3-scipy for start
values only):
    /usr/bin/python3 tests/tools/make_distribution_tails_reference.py

Every argument is a double and is taken exactly; the values are computed with
45 significant digits and rounded once. The incomplete gamma and beta
functions are summed here from their series (all terms positive, so nothing
cancels) or continued fractions at that precision, because the library
routines of mpmath give up for parameters of 10^5 and more; where those
routines work, the two are checked against each other.

Each line: function,arg1,arg2,arg3,value,cond. cond is the condition number
|d ln value / d ln argument| at the point (for a quantile: with respect to
the tail probability), so a test can tell rounding of the argument itself
from an inaccurate algorithm.
"""
import math
import os
import sys

import mpmath as mp
from scipy import stats

mp.mp.dps = 45


def eps():
    """Relative size at which a series or fraction has converged at the current precision."""
    return mp.mpf(2) ** (4 - mp.mp.prec)

rows = []
BIG = 2**31 - 1


def mpf(v):
    """A double argument taken exactly; high-precision values pass unchanged."""
    return v if isinstance(v, mp.mpf) else mp.mpf(float(v))


def gamma_tails(a, x):
    """(P, Q) of the regularised incomplete gamma function."""
    a, x = mp.mpf(a), mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    if x < a + 1:
        term = s = mp.mpf(1)
        k = 0
        while True:
            k += 1
            term *= x / (a + k)
            s += term
            if term < s * eps():
                break
        p = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * s
        return p, 1 - p
    # Legendre's continued fraction for Q, modified Lentz at full working precision.
    tiny = mp.mpf(10) ** -300
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        if abs(d) < tiny:
            d = tiny
        c = b + an / c
        if abs(c) < tiny:
            c = tiny
        d = 1 / d
        dl = d * c
        h *= dl
        if abs(dl - 1) < eps():
            break
    q = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h
    return 1 - q, q


def beta_lower_series(a, b, x, y):
    """I_x(a, b) = x^a y^b / (a B(a, b)) * sum (a+b)_k / (a+1)_k x^k."""
    term = s = mp.mpf(1)
    k = 0
    while True:
        term *= x * (a + b + k) / (a + 1 + k)
        k += 1
        s += term
        if term < s * eps():
            break
    lp = a * mp.log(x) + b * mp.log(y) - (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b))
    return mp.exp(lp) * s / a


def beta_tails(a, b, x):
    """(I_x(a, b), 1 - I_x(a, b)) for exact mp arguments: the series in
    whichever of x and 1 - x is at most 1/2 (its terms end by decaying at
    least like 2^-k), the other tail as the difference, with the working
    precision raised so that a tiny difference keeps 40 digits."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    if x >= 1:
        return mp.mpf(1), mp.mpf(0)

    def both():
        y = 1 - x
        if x <= mp.mpf(0.5):
            lo = beta_lower_series(a, b, x, y)
            return lo, 1 - lo
        up = beta_lower_series(b, a, y, x)
        return 1 - up, up

    lo, up = both()
    # A difference 1 - s is only good to 10^-dps absolute: raise the precision
    # until the smaller tail is resolved to 40 digits (or is below any double).
    dps = mp.mp.dps
    for _ in range(12):
        small = min(lo, up)
        if small > mp.mpf(10) ** -(dps - 42) or 0 < small < mp.mpf(10) ** -400 or dps > 1000:
            break
        dps = max(2 * dps, mp.mp.dps + int(-mp.log10(small)) + 10) if small > 0 else 2 * dps
        with mp.workdps(dps):
            lo, up = both()
    return +lo, +up


def check_against_mpmath():
    for a, x in [(0.5, 0.01), (0.5, 3), (2.5, 1), (7, 30), (40, 35), (300, 280), (1, 700)]:
        p, q = gamma_tails(a, x)
        assert abs(p - mp.gammainc(a, 0, x, regularized=True)) < 1e-40
        assert abs(q / mp.gammainc(a, x, mp.inf, regularized=True) - 1) < 1e-40
    for a, b, x in [(0.5, 0.5, 0.3), (2, 8, 0.9), (30, 70, 0.25), (0.5, 200, 0.001), (5, 0.5, 0.999)]:
        lo, up = beta_tails(a, b, x)
        assert abs(lo - mp.betainc(a, b, 0, x, regularized=True)) < 1e-40
        assert abs(up / mp.betainc(a, b, x, 1, regularized=True) - 1) < 1e-40


def fmt(v):
    return repr(float(v))


def add(name, args, value, cond):
    args = [float(a) for a in args] + [0.0] * (3 - len(args))
    v = float(value)
    if not math.isfinite(v) or (abs(v) < 2.3e-308 and value != 0):
        return  # not representable as a normal double
    rows.append("%s,%s,%s,%s,%s,%.3g" % (name, *(repr(a) for a in args), repr(v), float(cond)))
    print(rows[-1], file=sys.stderr, flush=True)


# ---- chi-square ----------------------------------------------------------

def chi2_lower_upper(x, nu):
    return gamma_tails(mpf(nu) / 2, mpf(x) / 2)


def chi2_lnpdf(x, nu):
    a, x = mpf(nu) / 2, mpf(x)
    return (a - 1) * mp.log(x) - x / 2 - a * mp.log(2) - mp.loggamma(a)


def t_upper(t, nu):
    """P(T > t) for t >= 0."""
    t, n = mpf(t), mpf(nu)
    if t == 0:
        return mp.mpf(0.5)
    lo, up = beta_tails(n / 2, mp.mpf(0.5), n / (n + t * t))
    return lo / 2


def t_lnpdf(t, nu):
    t, n = mpf(t), mpf(nu)
    return (mp.loggamma((n + 1) / 2) - mp.loggamma(n / 2) - mp.log(mp.sqrt(n * mp.pi))
            - (n + 1) / 2 * mp.log(1 + t * t / n))


def f_lower_upper(x, m, n):
    x, m, n = mpf(x), mpf(m), mpf(n)
    return beta_tails(m / 2, n / 2, m * x / (n + m * x))


def f_lnpdf(x, m, n):
    x, m, n = mpf(x), mpf(m), mpf(n)
    return (mp.loggamma((m + n) / 2) - mp.loggamma(m / 2) - mp.loggamma(n / 2)
            + m / 2 * mp.log(m / n) + (m / 2 - 1) * mp.log(x) - (m + n) / 2 * mp.log(1 + m * x / n))


def solve(tail, lnpdf, q, x0, positive=True):
    """x with tail(x) = q at full precision: a bracket around the double
    start value x0, widened until ln tail(x) - ln q changes sign, then the
    safeguarded Newton iteration. tail(x) returns the tail that matters and
    whether it rises with x; lnpdf is the log density."""
    q = mp.mpf(q)

    def g(x):
        t, rising = tail(x)
        v = mp.log(t) - mp.log(q)
        return v if rising else -v

    x0 = mp.mpf(x0)
    width = mp.mpf(1e-9)
    lo, hi = x0 * (1 - width), x0 * (1 + width)
    glo, ghi = g(lo), g(hi)
    factor = mp.mpf(2)
    for _ in range(200):
        if glo <= 0 <= ghi:
            break
        # Widen slowly near x0, then by factors that square each step (the
        # double start value can be off by hundreds of orders far out).
        width *= 4
        if width > 0.25:
            factor = factor * factor
        if glo > 0:
            lo = x0 * (1 - width) if width <= 0.25 else lo / factor
            glo = g(lo)
        if ghi < 0:
            hi = x0 * (1 + width) if width <= 0.25 else hi * factor
            ghi = g(hi)
    else:
        raise RuntimeError("no bracket")
    # Newton on u = ln x (x > 0 throughout, so roots from 1e-300 to 1e300
    # keep their relative precision), kept inside the bracket by bisection.
    ua, ub = mp.log(lo), mp.log(hi)
    u = (ua + ub) / 2
    x = mp.exp(u)
    for _ in range(300):
        gu = g(x)
        if gu == 0:
            break
        if gu < 0:
            ua = u
        else:
            ub = u
        t, rising = tail(x)
        slope = x * mp.exp(lnpdf(x) - mp.log(t))  # d ln tail / d ln x, up to sign
        un = u - gu / slope
        if not (ua < un < ub):
            un = (ua + ub) / 2
        done = abs(un - u) < mp.mpf(10) ** -38
        u = un
        x = mp.exp(u)
        if done:
            break
    if abs(g(x)) > mp.mpf(10) ** -25:
        raise RuntimeError("no convergence")
    return x


def try_solve(*args):
    """solve(), or None (the row is left out) when the search fails."""
    try:
        return solve(*args)
    except RuntimeError as e:
        print("skipped a quantile:", e, file=sys.stderr)
        return None


def start(dist, p):
    x = dist.isf(1 - p) if p > 0.5 else dist.ppf(p)
    if p > 0.5:
        x = dist.isf(float(1 - mp.mpf(p)))
    return x if math.isfinite(x) and x > 0 else None


def add_f_points(xs, m, n):
    """The F(m, n) density and lower integral at every finite positive x."""
    for x in xs:
        x = float(x)
        if not (x > 0 and math.isfinite(x)):
            continue
        lo, up = f_lower_upper(x, m, n)
        lnpdf = f_lnpdf(x, m, n)
        xm, mm, nm = mpf(x), mpf(m), mpf(n)
        add("FDistriDensity", [x, m, n], mp.exp(lnpdf),
            abs(mm / 2 - 1 - (mm + nm) * mm * xm / (2 * (nm + mm * xm))))
        add("FDistriIntegral", [x, m, n], lo, xm * mp.exp(lnpdf) / lo)


def add_f_quantile(p, m, n, start_of):
    """The F(m, n) quantile of p, solved from start_of(tail, lower)."""
    lower = p < 0.5
    q = mp.mpf(p) if lower else 1 - mp.mpf(p)
    x0 = start_of(q, lower)
    if not (x0 > 0 and math.isfinite(x0)):
        return
    x = try_solve(lambda x: (f_lower_upper(x, m, n)[0 if lower else 1], lower),
                  lambda x: f_lnpdf(x, m, n), q, x0)
    if x is not None:
        add("FDistriQuantile", [p, m, n], x, q / (x * mp.exp(f_lnpdf(x, m, n))))


def main():
    check_against_mpmath()
    tail_ps = [1e-300, 1e-100, 1e-20, 1e-6, 0.3]
    # Probabilities for the quantiles: tiny, moderate and within 1e-12 of 1.
    qps = [1e-300, 1e-100, 1e-20, 1e-8, 0.01, 0.3, 0.7, 0.99, 1 - 1e-8, 1 - 1e-12]

    # Log-gamma and the beta function.
    for x in [1e-300, 1e-8, 0.3, 0.999, 1.5, 2.001, 9.5, 10.5, 123.4, 1e6, 1e15, 1e300]:
        v = mp.loggamma(mpf(x))
        add("LnGamma", [x], v, abs(mpf(x) * mp.digamma(mpf(x)) / v))
    for a, b in [(0.5, 0.5), (1e-6, 3), (3, 1e-6), (0.5, 1e9), (1e9, 2.5), (1e7, 3e7), (12.5, 40),
                 (1e15, 1e15)]:
        a_, b_ = mpf(a), mpf(b)
        v = mp.log(mp.beta(a_, b_))
        ps = mp.digamma(a_ + b_)
        add("LnBeta", [a, b], v,
            (abs(a_ * (mp.digamma(a_) - ps)) + abs(b_ * (mp.digamma(b_) - ps))) / abs(v))
    for n, k in [(1, 1), (10, 3), (100000, 2), (BIG, 1), (BIG, 3), (BIG, BIG // 2), (1000000, 500000)]:
        add("LnBinomCoeff", [n, k], mp.log(mp.binomial(n, k)), 1)

    # Regularised incomplete beta, both tails, small and large parameters.
    for a, b in [(0.5, 0.5), (1, 3), (0.5, 1e6), (1e6, 0.5), (50, 50), (3e4, 7e4), (1e6, 1e6)]:
        dist = stats.beta(a, b)
        for p in [1e-280, 1e-50, 1e-5, 0.5, 1 - 1e-5]:
            x = float(dist.ppf(p)) if p < 1 else None
            if not x or not (0 < x < 1):
                continue
            lo, up = beta_tails(a, b, mpf(x))
            lnpdf = ((mpf(a) - 1) * mp.log(mpf(x)) + (mpf(b) - 1) * mp.log(1 - mpf(x))
                     - mp.log(mp.beta(a, b)))
            add("IncompleteBeta", [x, a, b], lo, mpf(x) * mp.exp(lnpdf) / lo)
        for x in [1e-300, 1 - 2.0**-52]:
            lo, up = beta_tails(a, b, mpf(x))
            if lo > 0:
                lnpdf = ((mpf(a) - 1) * mp.log(mpf(x)) + (mpf(b) - 1) * mp.log(1 - mpf(x))
                         - mp.log(mp.beta(a, b)))
                add("IncompleteBeta", [x, a, b], lo, mpf(x) * mp.exp(lnpdf) / lo)

    # Normal.
    for x in [-38, -37.5, -20, -8.3, -1.959964, -1e-300, 0.5, 3, 8.2, 8.3, 37.5]:
        xm = mpf(x)
        add("nDistriDensity", [x], mp.npdf(xm), xm * xm)
        v = mp.ncdf(xm)
        add("nDistriIntegral", [x], v, abs(xm * mp.npdf(xm) / v))
    for p in qps + [4.9e-324 * 2**52, 0.5 - 1e-12]:
        z = mp.findroot(lambda z: mp.log(mp.ncdf(z)) - mp.log(mp.mpf(p)) if p < 0.5 else
                        mp.log(mp.ncdf(-z)) - mp.log(1 - mp.mpf(p)), stats.norm.ppf(p)
                        if p < 0.5 else stats.norm.isf(float(1 - mp.mpf(p))))
        q = min(mp.mpf(p), 1 - mp.mpf(p))
        add("nDistriQuantile", [p], z, abs(q / (z * mp.npdf(z))))

    print("chi-square", file=sys.stderr)
    # Chi-square.
    for nu in [1, 2, 3, 10, 100, 10000, 1000000, BIG]:
        dist = stats.chi2(nu)
        xs = [1e-300, 1e-10]
        for p in tail_ps:
            xs.append(dist.ppf(p))
            xs.append(dist.isf(p))
        xs.append(nu * 40.0 + 4000)
        for x in xs:
            x = float(x)
            if not (x > 0 and math.isfinite(x)):
                continue
            lo, up = chi2_lower_upper(x, nu)
            lnpdf = chi2_lnpdf(x, nu)
            add("Chi2DistriDensity", [x, nu], mp.exp(lnpdf), abs(mpf(nu) / 2 - 1 - mpf(x) / 2))
            add("chi2DistriIntegral", [x, nu], lo, mpf(x) * mp.exp(lnpdf) / lo)
        for p in (qps if nu <= 1000000 else [1e-20, 0.3, 1 - 1e-12]):
            lower = p < 0.5
            q = mp.mpf(p) if lower else 1 - mp.mpf(p)
            x0 = dist.ppf(p) if lower else dist.isf(float(q))
            if not (x0 > 0 and math.isfinite(x0)):
                continue
            x = try_solve(lambda x: (chi2_lower_upper(x, nu)[0 if lower else 1], lower),
                      lambda x: chi2_lnpdf(x, nu), q, x0)
            if x is None:
                continue
            add("chi2DistriQuantile", [p, nu], x, q / (x * mp.exp(chi2_lnpdf(x, nu))))

    print("t", file=sys.stderr)
    # Student t.
    for nu in [1, 2, 3, 10, 100, 10000, 1000000, BIG]:
        dist = stats.t(nu)
        ts = [1e-300, 1e-8, 1e150]
        for p in tail_ps:
            ts.append(dist.isf(p))
        for t in ts:
            t = float(t)
            if not (t > 0 and math.isfinite(t)):
                continue
            for s in (t, -t):
                lnpdf = t_lnpdf(s, nu)
                up = t_upper(t, nu)
                v = up if s < 0 else 1 - up
                add("tDistriDensity", [s, nu], mp.exp(lnpdf),
                    (mpf(nu) + 1) * mpf(t) ** 2 / (mpf(nu) + mpf(t) ** 2))
                add("tDistriIntegral", [s, nu], v, abs(mpf(s) * mp.exp(lnpdf) / v))
        for p in (qps if nu <= 1000000 else [1e-20, 0.3, 1 - 1e-12]):
            q = min(mp.mpf(p), 1 - mp.mpf(p))
            x0 = dist.isf(float(q))
            if not (x0 > 0 and math.isfinite(x0)):
                continue
            t = try_solve(lambda t: (t_upper(t, nu), False), lambda t: t_lnpdf(t, nu), q, x0)
            if t is None:
                continue
            v = -t if p < 0.5 else t
            add("tDistriQuantile", [p, nu], v, q / (t * mp.exp(t_lnpdf(t, nu))))

    print("F", file=sys.stderr)
    # F.
    for m, n in [(1, 1), (2, 1), (1, 2), (3, 10), (10, 3), (1, 1000000), (1000000, 1),
                 (100, 100), (100000, 300000), (BIG, BIG)]:
        dist = stats.f(m, n)
        xs = [1e-300, 1e-10, 1e10, 1e300]
        for p in (tail_ps if max(m, n) < BIG else [1e-20, 0.3]):
            xs.append(dist.ppf(p))
            xs.append(dist.isf(p))
        add_f_points(xs, m, n)
        for p in (qps if max(m, n) <= 1000000 else [0.3] if max(m, n) == BIG else [1e-20, 0.3, 1 - 1e-12]):
            add_f_quantile(p, m, n, lambda q, lower: dist.ppf(p) if lower else dist.isf(float(q)))
    # The far upper tail of the F integral, where mx/(n+mx) rounds to 1.
    for x, m, n in [(5e15, 2, 1), (4.05e21, 1, 1), (1e30, 5, 3), (1e200, 1, 1)]:
        lo, up = f_lower_upper(x, m, n)
        add("FDistriIntegral", [x, m, n], lo, mpf(x) * mp.exp(f_lnpdf(x, m, n)) / lo)

    print("large degrees of freedom", file=sys.stderr)
    # Student t for large nu, densely: near 0, moderate and far out, for nu
    # around 1E5, 1E6 and 1E7 and around nu = 1000, where the library changes
    # method (down to the smallest normal double there: t = 45).
    t_grid = [1e-8, 0.1, 1.0, 2.0, 3.5, 5.0, 7.0, 10.0, 14.0, 20.0, 27.0, 33.0, 37.5]
    for nu in [998, 999, 1000, 1001, 1500, 99999, 100000, 100001, 300000, 999999, 1000000,
               3000000, 9999999, 10000000, 10000001, 30000000, 10**9]:
        ts = list(t_grid)
        if nu <= 1500:
            ts += [41.4, 45.0]
        for t in ts:
            lnpdf = t_lnpdf(t, nu)
            up = t_upper(t, nu)
            cond_d = (mpf(nu) + 1) * mpf(t) ** 2 / (mpf(nu) + mpf(t) ** 2)
            add("tDistriDensity", [t, nu], mp.exp(lnpdf), cond_d)
            for s in (t, -t):
                v = up if s < 0 else 1 - up
                add("tDistriIntegral", [s, nu], v, abs(mpf(s) * mp.exp(lnpdf) / v))
        for p in [1e-300, 1e-100, 1e-20, 1e-8, 0.01, 0.3, 0.7, 1 - 1e-12]:
            q = min(mp.mpf(p), 1 - mp.mpf(p))
            x0 = stats.t(nu).isf(float(q))
            t = try_solve(lambda t: (t_upper(t, nu), False), lambda t: t_lnpdf(t, nu), q, x0)
            if t is None:
                continue
            add("tDistriQuantile", [p, nu], -t if p < 0.5 else t, q / (t * mp.exp(t_lnpdf(t, nu))))

    # F with one side of up to 20 degrees of freedom and the other large
    # (one degree of freedom is the square of t), in both orders; for
    # (20, 2000) also around the last argument that the large-nu method takes.
    for m, n in [(1, 999), (1, 1000), (1, 100000), (1, 9999999), (1, 10**9), (100000, 1),
                 (9999999, 1), (4, 1000000), (1000000, 4), (20, 2000), (2000, 20), (21, 1000000),
                 (1000000, 20)]:
        def f_start(p, upper):
            """x with tail p, from SciPy, or for 1E5 and more degrees of freedom
            (where SciPy's F quantiles go wrong) from the chi-square limit:
            m F tends to chi2(m) as n grows, n / F to chi2(n) as m grows."""
            if max(m, n) < 100000:
                return stats.f(m, n).isf(p) if upper else stats.f(m, n).ppf(p)
            if n > m:
                return (stats.chi2(m).isf(p) if upper else stats.chi2(m).ppf(p)) / m
            return n / (stats.chi2(n).ppf(p) if upper else stats.chi2(n).isf(p))

        xs = [1e-8, 0.5, 1.0, 2.0]
        for p in [1e-300, 1e-100, 1e-20, 1e-6, 0.3]:
            xs.append(f_start(p, False))
            xs.append(f_start(p, True))
        if max(m, n) == 2000:
            # The method holds while 9 (u^2 + (12 / 1004.5)^2) <= 1.2 with
            # u = ln(1 + x m / n) (or ln(1 + n / (x m)) for the reverse order).
            ue = math.sqrt(1.2 / 9 - (12 / 1004.5) ** 2)
            for f in (1 - 1e-9, 1 + 1e-9):
                xe = 2000 * math.expm1(ue * f) / 20
                xs.append(xe if m == 20 else 1 / xe)
        add_f_points(xs, m, n)
        for p in [1e-100, 1e-8, 0.3, 0.7, 1 - 1e-12]:
            add_f_quantile(p, m, n, lambda q, lower: f_start(float(q), not lower))

    # Weibull density k/l (x/l)^(k-1) exp(-(x/l)^k).
    for k, lam in [(0.5, 1), (1.5, 2), (3.2, 0.01), (20, 5)]:
        for x in [1e-200, 1e-3, 1, 7, 60]:
            xm, km, lm = mpf(x), mpf(k), mpf(lam)
            v = km / lm * (xm / lm) ** (km - 1) * mp.exp(-(xm / lm) ** km)
            add("WeibullDensity", [x, k, lam], v, abs(km - 1 - km * (xm / lm) ** km))

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                       "distribution_tails_reference.csv")
    with open(out, "w") as fh:
        fh.write("# function,arg1,arg2,arg3,value,cond -- mpmath %s at 45 digits "
                 "(tests/tools/make_distribution_tails_reference.py)\n" % mp.__version__)
        fh.write("\n".join(rows) + "\n")
    print("%d rows -> %s" % (len(rows), os.path.normpath(out)), file=sys.stderr)


main()
