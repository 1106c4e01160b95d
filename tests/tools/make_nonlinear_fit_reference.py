#!/usr/bin/python3
"""Writes tests/data/nonlinear_fit/curve_fit_reference.txt: reference fits of
noisy data sets made here with a fixed seed, by SciPy's curve_fit, for the
nonlinear least-squares tests. Run once, offline, with Debian's python3-scipy:
    /usr/bin/python3 tests/tools/make_nonlinear_fit_reference.py

Each case: a header line "case <name> <model> <weighting> <m>", the start
values, optional bounds, the reference parameters and covariance, then the
data pairs (x y [sigma]), all printed with 17 significant digits. The fits
are run to tight tolerances (1e-15) so that the reference is the minimum
itself, not where a looser stop left the search.
"""
import os

import numpy as np
from scipy.optimize import curve_fit


def damped(x, a, tau, w, phi):
    return a * np.exp(-x / tau) * np.cos(w * x + phi)


def damped_jac(x, a, tau, w, phi):
    e = np.exp(-x / tau)
    c, s = np.cos(w * x + phi), np.sin(w * x + phi)
    return np.stack([e * c, a * e * c * x / tau**2, -a * e * s * x, -a * e * s], axis=1)


def gauss_bg(x, h, mu, s, b):
    return h * np.exp(-0.5 * ((x - mu) / s) ** 2) + b


def gauss_bg_jac(x, h, mu, s, b):
    e = np.exp(-0.5 * ((x - mu) / s) ** 2)
    return np.stack([e, h * e * (x - mu) / s**2, h * e * (x - mu) ** 2 / s**3, np.ones_like(x)],
                    axis=1)


def expdecay(x, a, k, c):
    return a * np.exp(-k * x) + c


def expdecay_jac(x, a, k, c):
    e = np.exp(-k * x)
    return np.stack([e, -a * x * e, np.ones_like(x)], axis=1)


rng = np.random.default_rng(20261213)
cases = []

# A damped oscillation with equal weights.
x = np.linspace(0, 10, 201)
y = damped(x, 2.5, 3.2, 4.1, 0.6) + rng.normal(0, 0.05, x.size)
cases.append(("damped_unweighted", "damped", "none", x, y, None, [2.0, 3.0, 4.0, 0.5], None,
              damped, damped_jac))

# A Gaussian peak on a background, with per-point sigmas (Poisson-like), as
# relative and as absolute weights.
x = np.linspace(-5, 5, 81)
truth = gauss_bg(x, 40.0, 0.7, 1.1, 5.0)
sig = np.sqrt(truth)
y = truth + rng.normal(0, 1, x.size) * sig
for mode in ("relative", "absolute"):
    cases.append(("gauss_sigma_" + mode, "gauss", mode, x, y, sig, [30.0, 0.0, 2.0, 1.0], None,
                  gauss_bg, gauss_bg_jac))

# An exponential decay whose offset the data push below zero while the
# bound holds it at 0: the minimum lies on the bound.
x = np.linspace(0, 4, 40)
y = expdecay(x, 3.0, 1.3, 0.0) + rng.normal(0, 0.02, x.size) - 0.05
cases.append(("decay_bounded", "decay", "none", x, y, None, [1.0, 1.0, 0.5],
              ([0.0, 0.0, 0.0], [np.inf, np.inf, np.inf]), expdecay, expdecay_jac))


def g(v):
    return "%.17g" % v


out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                        "nonlinear_fit", "curve_fit_reference.txt")
with open(out_path, "w") as out:
    out.write("# scipy.optimize.curve_fit references (tests/tools/make_nonlinear_fit_reference.py)\n")
    for name, model, weighting, x, y, sig, p0, bounds, fn, jac in cases:
        kw = dict(p0=p0, jac=jac, xtol=1e-15, ftol=1e-15, gtol=1e-15)
        if sig is not None:
            kw["sigma"] = sig
            kw["absolute_sigma"] = weighting == "absolute"
        if bounds is not None:
            kw["bounds"] = bounds
            kw["method"] = "trf"
            kw["max_nfev"] = 100000
        else:
            kw["method"] = "lm"
            kw["maxfev"] = 100000
        popt, pcov = curve_fit(fn, x, y, **kw)
        res = (y - fn(x, *popt)) / (sig if sig is not None else 1)
        out.write("case %s %s %s %d\n" % (name, model, weighting, len(p0)))
        out.write("start " + " ".join(g(v) for v in p0) + "\n")
        if bounds is not None:
            out.write("lower " + " ".join(g(v) for v in bounds[0]) + "\n")
            out.write("upper " + " ".join("inf" if np.isinf(v) else g(v) for v in bounds[1]) + "\n")
        out.write("params " + " ".join(g(v) for v in popt) + "\n")
        out.write("rss " + g(np.sum(res**2)) + "\n")
        for row in pcov:
            out.write("cov " + " ".join(g(v) for v in row) + "\n")
        out.write("data %d\n" % x.size)
        for i in range(x.size):
            out.write("%s %s%s\n" % (g(x[i]), g(y[i]), "" if sig is None else " " + g(sig[i])))
print("wrote", os.path.normpath(out_path))
