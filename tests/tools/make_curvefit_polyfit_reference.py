#!/usr/bin/python3
"""Writes tests/data/curvefit_polyfit_reference.csv: least-squares polynomial
coefficients of order 8 for the data sets the curve-fit tests build.

Run once, offline, with Debian's python3-numpy:
    /usr/bin/python3 tests/tools/make_curvefit_polyfit_reference.py

The data are generated here exactly as the test generates them (the same
IEEE double operations in the same order). Two references per set:
  exact  the solution of the normal equations in rational arithmetic, i.e.
         the least-squares solution of the double data without rounding;
  numpy  numpy.polyfit in the centred and scaled variable t = (x - c) / s,
         mapped back to powers of x in rational arithmetic. It cross-checks
         the exact solution.
Each line: set,source,p0,p1,...,p8 (coefficient of x^0 first).
"""
import os
import sys
from fractions import Fraction

import numpy as np

ORDER = 8


def dataset(name):
    if name == "far":  # 10^4 points, x in 1000..1010
        n = 10000
        xs = [1000.0 + 10.0 * i / (n - 1) for i in range(n)]
        centre, half = 1005.0, 5.0
    else:  # "near": 200 points, x in -1..1
        n = 200
        xs = [-1.0 + 2.0 * i / (n - 1) for i in range(n)]
        centre, half = 0.0, 1.0
    coef = [1.0, 1.0, -2.0, 0.5, 3.0, -1.0, 0.25, 2.0, -0.75]  # in t, t^0 first
    ys = []
    for i, x in enumerate(xs):
        t = (x - centre) / half
        v = coef[ORDER]
        for k in range(ORDER - 1, -1, -1):
            v = v * t + coef[k]
        noise = ((i * 7919) % 1009) / 1009.0 - 0.5
        ys.append(v + 1.0e-3 * noise)
    return xs, ys, centre, half


def exact_fit(xs, ys):
    fx = [Fraction(x) for x in xs]
    fy = [Fraction(y) for y in ys]
    m = ORDER + 1
    pw = [Fraction(0)] * (2 * ORDER + 1)
    pwy = [Fraction(0)] * m
    for x, y in zip(fx, fy):
        p = Fraction(1)
        for k in range(2 * ORDER + 1):
            pw[k] += p
            if k < m:
                pwy[k] += p * y
            p *= x
    a = [[pw[i + j] for j in range(m)] + [pwy[i]] for i in range(m)]
    for c in range(m):  # Gauss-Jordan, exact
        piv = next(r for r in range(c, m) if a[r][c] != 0)
        a[c], a[piv] = a[piv], a[c]
        for r in range(m):
            if r != c and a[r][c] != 0:
                f = a[r][c] / a[c][c]
                a[r] = [u - f * v for u, v in zip(a[r], a[c])]
    return [a[i][m] / a[i][i] for i in range(m)]


def numpy_fit(xs, ys, centre, half):
    t = (np.array(xs) - centre) / half
    ct = np.polynomial.polynomial.polyfit(t, np.array(ys), ORDER)  # t^0 first
    # sum ct[k] ((x - centre) / half)^k, expanded exactly in powers of x.
    out = [Fraction(0)] * (ORDER + 1)
    c, h = Fraction(centre), Fraction(half)
    for k, ck in enumerate(ct):
        poly = [Fraction(1)]  # ((x - c) / h)^k
        for _ in range(k):
            nxt = [Fraction(0)] * (len(poly) + 1)
            for j, v in enumerate(poly):
                nxt[j + 1] += v / h
                nxt[j] -= v * c / h
            poly = nxt
        for j, v in enumerate(poly):
            out[j] += Fraction(float(ck)) * v
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "data", "curvefit_polyfit_reference.csv")
    lines = ["# set,source,p0..p8: order-8 least squares, see tests/tools/"
             "make_curvefit_polyfit_reference.py"]
    for name in ("near", "far"):
        xs, ys, centre, half = dataset(name)
        ex = exact_fit(xs, ys)
        nf = numpy_fit(xs, ys, centre, half)
        worst = max(abs(float((a - b) / a)) for a, b in zip(ex, nf))
        print(f"{name}: numpy vs exact, largest relative difference {worst:.3g}")
        if worst > 1e-6:
            sys.exit("numpy and the exact solution disagree")
        for src, ps in (("exact", ex), ("numpy", nf)):
            lines.append(",".join([name, src] + [repr(float(p)) for p in ps]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
