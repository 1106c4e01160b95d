vrx_add_bench(ntabed GUI)
