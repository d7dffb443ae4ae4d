#!/usr/bin/env python3
"""Recompresses the PNGs under a folder in place with zlib's best level: the same pixels, fewer bytes to send."""
import pathlib
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def repack(data):
    parts = list(chunks(data))
    pixels = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    idat = chunk(b"IDAT", packer.compress(pixels) + packer.flush())
    out = [data[:8]]
    for kind, body in parts:
        if kind == b"IDAT":
            out.append(idat)
            idat = b""  # the first IDAT's place takes all the data
        else:
            out.append(chunk(kind, body))
    return b"".join(out)


def main(folder):
    saved = 0
    for path in pathlib.Path(folder).rglob("*.png"):
        data = path.read_bytes()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            continue
        smaller = repack(data)
        if len(smaller) < len(data):
            path.write_bytes(smaller)
            saved += len(data) - len(smaller)
    print(f"PNGs recompressed: {saved} bytes saved")


if __name__ == "__main__":
    main(sys.argv[1])
