#!/usr/bin/python3
"""Writes tests/data/fft_any_length_reference.csv: transforms of lengths that
are not powers of two, for TFastFourier's whole-array interface.

Run once, offline, with Debian's python3-numpy:
    /usr/bin/python3 tests/tools/make_fft_reference.py

The inputs are numpy's PCG64 draws (seed 20240611), uniform in [-1, 1), one
block per length; the test reads them from the file rather than recomputing.
TFastFourier's forward transform uses e^{+2 pi i kn/N} without scaling,
which is N * numpy.fft.ifft(x). The lengths cover every path: small radices
(2, 3, 4, 5, 7, 11, 13 and mixtures) and the chirp-z path (primes above 13,
and composites with such a factor).
Each line: n,k,x_re,x_im,X_re,X_im (k = 0..n-1).
"""
import os

import numpy as np

LENGTHS = [1, 2, 3, 5, 6, 7, 9, 12, 15, 17, 30, 49, 97, 100, 121, 143, 169, 210,
           254, 257, 360, 1000, 1009]


def main():
    rng = np.random.default_rng(20240611)
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "fft_any_length_reference.csv")
    with open(out, "w") as f:
        f.write("# n,k,x_re,x_im,X_re,X_im: X = n * numpy.fft.ifft(x), "
                "see tests/tools/make_fft_reference.py\n")
        for n in LENGTHS:
            x = rng.uniform(-1.0, 1.0, n) + 1j * rng.uniform(-1.0, 1.0, n)
            big = n * np.fft.ifft(x)
            for k in range(n):
                f.write("%d,%d,%r,%r,%r,%r\n" % (n, k, x[k].real, x[k].imag,
                                                 big[k].real, big[k].imag))


if __name__ == "__main__":
    main()
