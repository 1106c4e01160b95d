#!/bin/sh
# Writes the molfiles of tests/data/chem from SMILES with obabel (2D
# coordinates), and a manifest of what obabel itself reads back from each
# file: atom and bond counts, formula with net charge, canonical SMILES.
# Run once; the files are kept in the repository.
set -eu
out="$(dirname "$0")/../data/chem"
mkdir -p "$out"
manifest="$out/obabel_molecules.tsv"
: > "$manifest"
while read -r name smiles; do
  [ -z "$name" ] && continue
  obabel -:"$smiles" -omol --gen2d --title "$name" -O "$out/$name.mol" 2>/dev/null
  obabel -imol "$out/$name.mol" -osmi --append "atoms bonds formula cansmiNS" 2>/dev/null |
    awk -v n="$name" -F'\t' '{ split($2, f, " "); printf "%s\t%s\t%s\t%s\t%s\n", n, f[2], f[3], f[4], f[5] }' \
    >> "$manifest"
done <<'LIST'
ethanol CCO
acetic_acid CC(=O)O
acetate CC(=O)[O-]
benzene c1ccccc1
naphthalene c1ccc2ccccc2c1
pyridine c1ccncc1
nitrobenzene c1ccccc1[N+](=O)[O-]
chlorobenzene Clc1ccccc1
acetonitrile CC#N
caffeine Cn1cnc2c1c(=O)n(C)c(=O)n2C
adamantane C1C2CC3CC1CC(C2)C3
cubane C12C3C4C1C5C2C3C45
spirodecane C1CCC2(C1)CCCCC2
ammonium [NH4+]
glycine_zwitterion [NH3+]CC(=O)[O-]
ethylene C=C
dimethyl_sulfoxide CS(=O)C
bromoiodomethane BrCI
LIST
