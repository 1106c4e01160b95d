vrx_add_bench(numtext)
