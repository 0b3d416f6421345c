#!/usr/bin/env python3
"""Makes the typhoon-information site's sample course maps typ/typ_1.gif to typ_5.gif: small
GIFs, each a different size and colour so that a copy can be told from its neighbour, and
typ_6.gif, an HTML error page that a careless server answers with 200."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "www", "typhoon", "typ")


def lzw_uncompressed(indices, min_code_size=2):
    # Clear code before every few pixels keeps the code width fixed: valid LZW, no table.
    clear, end, width = 1 << min_code_size, (1 << min_code_size) + 1, min_code_size + 1
    codes = []
    for i, index in enumerate(indices):
        if i % ((1 << width) - 3) == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(width, height, colour, track):
    palette = bytes([255, 255, 255]) + bytes(colour) + bytes([0, 0, 0, 200, 0, 0])
    pixels = []
    for y in range(height):
        for x in range(width):
            pixels.append(3 if (x + y * track) % 7 == 0 else (1 if y < height // 3 else 0))
    data = lzw_uncompressed(pixels)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + palette
            + b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes([2]) + blocks + b"\x00;")


def main():
    os.makedirs(HERE, exist_ok=True)
    for i in range(1, 6):
        with open(os.path.join(HERE, "typ_%d.gif" % i), "wb") as f:
            f.write(gif(8 + i * 4, 6 + i * 3, (30 * i, 90, 255 - 30 * i), i))
    with open(os.path.join(HERE, "typ_6.gif"), "wb") as f:
        f.write(b"<HTML><HEAD><TITLE>Not Found</TITLE></HEAD>\r\n"
                + "<BODY>お探しのページは見つかりませんでした</BODY></HTML>\r\n".encode("cp932"))


if __name__ == "__main__":
    main()
