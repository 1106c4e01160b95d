vrx_add_bench(matrix)
