#!/usr/bin/python3
"""Times SciPy's ppf on the arguments bench_fourier uses for the quantile
functions (p = 0.01..0.99; 10 degrees of freedom; 5 and 12 for F), for
comparison with BM_*Quantile. Informative only; run with /usr/bin/python3."""
import timeit

import numpy as np
from scipy import stats

ps = np.arange(1, 100) / 100.0
cases = {
    "nDistriQuantile": stats.norm(),
    "tDistriQuantile": stats.t(10),
    "chi2DistriQuantile": stats.chi2(10),
    "FDistriQuantile": stats.f(5, 12),
}
print("%-20s %18s %18s" % ("function", "scalar calls/s", "vectorised values/s"))
for name, dist in cases.items():
    scalar = [float(p) for p in ps]
    n = 20
    t = timeit.timeit(lambda: [dist.ppf(p) for p in scalar], number=n)
    tv = timeit.timeit(lambda: dist.ppf(ps), number=n * 20)
    print("%-20s %18.3g %18.3g" % (name, n * len(ps) / t, n * 20 * len(ps) / tv))
