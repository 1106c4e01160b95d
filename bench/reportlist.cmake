vrx_add_bench(reportlist GUI)
