vrx_add_bench(molform GUI)
