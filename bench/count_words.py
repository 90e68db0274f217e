#!/usr/bin/env python3
"""Frequency table of a comma-separated word list with csv and Counter: a reference point."""
import csv
import sys
from collections import Counter


def main(path):
    with open(path, newline="", encoding="utf-8") as f:
        counts = Counter(field for record in csv.reader(f) for field in record)
    sys.stdout.writelines(f"{count}\t{word}\n" for word, count in counts.most_common())


if __name__ == "__main__":
    main(sys.argv[1])
