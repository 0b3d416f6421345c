#!/usr/bin/python3
"""Makes the filler's sample outside pages and typhoon graphs under tests/sites/www/.

Graphs: small GIF pictures (a course line over a grid, one colour per typhoon number) for
typhoons 5, 9 and 10 and for every typhoon the sample list names (3, 5, 11, 12, 21, 22),
written by the tiny encoder below. Pages: the mobile news page and the
agency's typhoon text page, CP932 with CR LF ends. The AMeDAS maps come from
make_weather_samples.sh.

Run once after changing it:  /usr/bin/python3 assets/tools/make_filler_samples.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WWW = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "sites", "www")


def write_gif(path, width, height, palette, pixels):
    """pixels: rows of palette indexes (0..255). Codes stay 9 bits wide: a clear code every
    254 pixels keeps the table from growing."""
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    pal = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    for r, g, b in pal:
        out += bytes((r, g, b))
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    out += b"\x08"
    clear, end = 256, 257
    codes = []
    flat = [p for row in pixels for p in row]
    for i, p in enumerate(flat):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits = 0
    nbits = 0
    data = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes((len(chunk),)) + chunk
    out += b"\x00\x3B"
    with open(path, "wb") as f:
        f.write(out)


def graph(number, kind):
    w, h = 120, 90
    hue = {3: (200, 120, 0), 5: (200, 40, 40), 9: (40, 140, 40), 10: (40, 60, 200), 11: (140, 40, 170),
           12: (0, 130, 150), 21: (150, 90, 40), 22: (200, 40, 130)}[number]
    palette = [(255, 255, 255), (190, 190, 190), hue, (0, 0, 0)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            p = 0
            if x % 20 == 0 or y % 15 == 0:
                p = 1
            # a course curving north-west, the probability graph a filled band
            cy = h - 10 - (x * x) // 200 if kind == "a" else h - 10 - x // 2
            if abs(y - cy) <= (1 if kind == "a" else 4):
                p = 2
            if x < 4 + number and y < 4:
                p = 3
            row.append(p)
        rows.append(row)
    folder = os.path.join(WWW, "weatherservice", "Public", "cts0004", "weather", "tyhn", "graph")
    os.makedirs(folder, exist_ok=True)
    write_gif(os.path.join(folder, "tyhn%02d%s.gif" % (number, kind)), w, h, palette, rows)


def write_cp932(relative, text):
    path = os.path.join(WWW, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp932"))


NEWS_LINES = [
    "台風5号 沖縄に接近<br>",
    "大雨 九州南部で警戒<br>",
    "東京 猛暑日続く<br>",
    "高速道路 一部で通行止め<br>",
    "新幹線 ダイヤ乱れ<br>",
    "漁船 避難完了<br>",
    "停電 約一万戸<br>",
    "空の便 欠航相次ぐ<br>",
    "気温 平年並み<br>",
    "十番目の見出し<br>",
    "十一番目の見出し<br>",
    "十二番目の見出し<br>",
]


def news_page():
    text = "<html><head><title>総合</title></head><body>\n"
    text += "".join(line + "\n" for line in NEWS_LINES)
    text += "<hr>\n最後の見出し<br>"
    write_cp932(os.path.join("mobilenews", "i-mode", "free", "sougou.html"), text)


WORDS = ["全般", "気象庁気象情報", "気象庁", "トップページ", "気象警報・注意報", "天気予報",
         "週間天気予報", "季節予報", "分布予報", "降水量実況・予想", "洪水予報", "海上警報",
         "台風情報", "天気図", "レーダー", "気象衛星", "アメダス", "津波警報・注意報",
         "津波情報", "地震情報", "東海地震関連情報", "火山情報", "台風経路図",
         "暴風域に入る確率", "週間", "このページのトップへ", "天気予報", "天気図", "衛星"]


def agency_page():
    menu = "".join('<a href="m%d.html">%s</a>\n' % (i, w) for i, w in enumerate(WORDS))
    text = ("<html><head><title>台風情報</title></head><body>\n"
            + menu +
            "<table><tr><td>台風第５号</td><td>\t大型で強い</td></tr></table>\n"
            "<p>台風第５号は、沖縄の南を北西へ進んでいます。</p>\n"
            "<p>中心気圧は９５０ヘクトパスカル、最近の動きは北西２０キロ。改行以上です。</p>\n"
            "</body></html>\n")
    write_cp932(os.path.join("agency", "JMA_HP", "jp", "typh", "typh_text.html"), text)


for n in (3, 5, 9, 10, 11, 12, 21, 22):
    for k in ("a", "f"):
        graph(n, k)
news_page()
agency_page()
