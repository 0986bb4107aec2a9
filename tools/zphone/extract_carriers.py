#!/usr/bin/env python3
"""Writes carriers_cn.tsv from the carrier data of Debian's python3-phonenumbers.

Usage: extract_carriers.py [SITE_PACKAGES_DIR] > carriers_cn.tsv
Each line: a national prefix of China's mobile numbers, a tab, the carrier's Chinese name.
"""
import sys

if len(sys.argv) > 1:
    sys.path.insert(0, sys.argv[1])
from phonenumbers.carrierdata import CARRIER_DATA  # noqa: E402

rows = sorted((key[2:], names['zh']) for key, names in CARRIER_DATA.items()
              if key.startswith('86') and 'zh' in names)
print('# Carrier of each mobile prefix of China (libphonenumber carrier data 8.12.57, zh).')
for prefix, name in rows:
    print(f'{prefix}\t{name}')
