vrx_add_bench(fourier LIBS fftw3 kissfft-float)
