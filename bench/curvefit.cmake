vrx_add_bench(curvefit)
