vrx_add_bench(chem_ctab)
