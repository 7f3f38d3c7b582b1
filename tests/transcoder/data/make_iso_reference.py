#!/usr/bin/env python3
"""Writes iso8859_reference.txt: what Python's own codecs make of the bytes 0xA1-0xFF in
each ISO-8859 part the Transcoder knows, as an independent check of its tables.

Each line is "part byte code-point" in hexadecimal for the byte and the code point, or
"part byte -" for a byte the part leaves undefined (the codec refuses it).
Run: python3 make_iso_reference.py > iso8859_reference.txt
"""

PARTS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16]

for part in PARTS:
    for byte in range(0xA1, 0x100):
        try:
            text = bytes([byte]).decode(f"iso8859_{part}")
        except UnicodeDecodeError:
            print(f"{part} {byte:02X} -")
            continue
        assert len(text) == 1
        print(f"{part} {byte:02X} {ord(text):04X}")
