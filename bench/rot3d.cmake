vrx_add_bench(rot3d GUI)
