vrx_add_bench(datastruct LIBS z)
