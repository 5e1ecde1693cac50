#!/usr/bin/env python3
"""The next row for a player who breaks the code by reasoning alone.

Usage: code_breaker.py [ROW:COLOURS:PLACES ...]
Each argument is a row already played, as four colour digits (1 to 7, all
different), how many of its colours are in the code and how many of them in
their place. Prints the next row as four digits separated by spaces: a row
whose worst answer leaves the fewest codes, one that may be the code where
there is a choice. Never needs more than six rows.
"""
import itertools
import sys

CODES = list(itertools.permutations(range(1, 8), 4))


def answer(row, code):
    return len(set(row) & set(code)), sum(a == b for a, b in zip(row, code))


def next_row(history):
    if not history:
        return (1, 2, 3, 4)
    left = [c for c in CODES if all(answer(row, c) == seen for row, seen in history)]
    if not left:
        sys.exit("no code answers the rows like that")
    if len(left) == 1:
        return left[0]
    possible = set(left)
    best = None
    for row in CODES:
        parts = {}
        for code in left:
            key = answer(row, code)
            parts[key] = parts.get(key, 0) + 1
        rank = (max(parts.values()), row not in possible, row)
        if best is None or rank < best:
            best = rank
    return best[2]


def main():
    history = []
    for arg in sys.argv[1:]:
        digits, colours, places = arg.split(":")
        history.append((tuple(int(d) for d in digits), (int(colours), int(places))))
    print(" ".join(str(c) for c in next_row(history)))


if __name__ == "__main__":
    main()
