vrx_add_bench(intmatrix)
