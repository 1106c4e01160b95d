vrx_add_bench(multivariate)
