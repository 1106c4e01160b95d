vrx_add_bench(arraysort)
