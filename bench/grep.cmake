vrx_add_bench(grep LIBS re2)
