vrx_add_bench(chart_list GUI)
