#!/usr/bin/env python3
"""Writes the test books for the importer's tests into a folder, with Python's own
zipfile and codecs: a writer that is not ours, so that the importer is not only tested
against itself. Usage: make_books.py FOLDER"""
import os
import struct
import sys
import zipfile
import zlib

OUT = sys.argv[1]

# A 1x1 PNG.
def png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x00\x00")) + chunk(b"IEND", b""))

XHTML11 = ('<?xml version="1.0" encoding="utf-8"?>\n'
           '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" '
           '"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">\n')

def page(title, body, head=""):
    return (XHTML11 + '<html xmlns="http://www.w3.org/1999/xhtml" '
            'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>' + title + '</title>'
            + head + '</head><body>' + body + '</body></html>')

CONTAINER = ('<?xml version="1.0"?><container version="1.0" '
             'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
             '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>'
             '</rootfiles></container>')

def epub(name, files, opf, container=CONTAINER):
    with zipfile.ZipFile(os.path.join(OUT, name), "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        z.writestr("META-INF/container.xml", container, zipfile.ZIP_DEFLATED)
        z.writestr("OEBPS/content.opf", opf, zipfile.ZIP_DEFLATED)
        for path, data in files.items():
            z.writestr("OEBPS/" + path, data, zipfile.ZIP_DEFLATED)

def opf(metadata, manifest, spine, version="3.0", spine_attr=""):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<package xmlns="http://www.idpf.org/2007/opf" '
            'version="' + version + '" unique-identifier="uid"><metadata '
            'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:opf="http://www.idpf.org/2007/opf">'
            + metadata + '</metadata><manifest>' + manifest + '</manifest><spine' + spine_attr + '>'
            + spine + '</spine></package>')

# EPUB 3: a table of contents with an entry on a styled paragraph and two entries inside
# one file, italics from a CSS class, &nbsp; under the XHTML 1.1 DOCTYPE, a picture, a
# cross-file footnote, a linear="no" cover, and the metadata.
nav = page("Contents", '<nav epub:type="toc"><ol>'
           '<li><a href="text/one.xhtml">The First Chapter</a></li>'
           '<li><a href="text/two.xhtml#second">Second Part</a>'
           '<ol><li><a href="text/two.xhtml#third">Third &amp; Last</a></li></ol></li>'
           '</ol></nav>')
one = page("One", '<p class="chaptitle" id="start">THE FIRST CHAPTER</p>'
           '<p>Plain&nbsp;words and <span class="it">slanted words</span>.</p>'
           '<p>A picture: <img src="../images/dot.png" alt="a dot"/> and a note'
           '<a epub:type="noteref" href="notes.xhtml#n1"><sup>1</sup></a>.</p>',
           '<link rel="stylesheet" type="text/css" href="../css/book.css"/>')
two = page("Two", '<p>Still the first chapter, before the anchor.</p>'
           '<h2 id="second">Second Part</h2><p>Caf\u00e9 cr\u00e8me \u00e0 la carte\u2026</p>'
           '<div class="hide">hidden text</div>'
           '<h2 id="third">Third &amp; Last</h2><p>The end.</p><script>alert(1)</script>',
           '<link rel="stylesheet" type="text/css" href="../css/book.css"/>')
notes = page("Notes", '<aside epub:type="footnote" id="n1"><p>The footnote text.</p></aside>')
cover = page("Cover", '<div><img src="../images/cover.png" alt="cover"/></div>')
css = ".it { font-style: italic; }\np.chaptitle { text-align: center; font-weight: bold }\n.hide { display: none }\n"
epub("styled.epub", {
    "nav.xhtml": nav, "text/one.xhtml": one, "text/two.xhtml": two, "text/notes.xhtml": notes,
    "text/cover.xhtml": cover, "css/book.css": css, "images/dot.png": png(),
    "images/cover.png": png() + b"cover",
}, opf('<dc:identifier id="uid">urn:uuid:0d5b3c1a-1111-4222-8333-944455556666</dc:identifier>'
       '<dc:title>A Styled Book</dc:title><dc:creator id="a1">Ann Author</dc:creator>'
       '<meta refines="#a1" property="file-as">Author, Ann</meta>'
       '<dc:subject>Fiction</dc:subject><dc:subject>Tests</dc:subject>'
       '<dc:description>&lt;p&gt;A &lt;b&gt;short&lt;/b&gt; book.&lt;/p&gt;</dc:description>'
       '<dc:language>en</dc:language>'
       '<meta property="belongs-to-collection" id="c1">The Series</meta>'
       '<meta refines="#c1" property="group-position">2</meta>',
       '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
       '<item id="cover" href="text/cover.xhtml" media-type="application/xhtml+xml"/>'
       '<item id="one" href="text/one.xhtml" media-type="application/xhtml+xml"/>'
       '<item id="two" href="text/two.xhtml" media-type="application/xhtml+xml"/>'
       '<item id="notes" href="text/notes.xhtml" media-type="application/xhtml+xml"/>'
       '<item id="css" href="css/book.css" media-type="text/css"/>'
       '<item id="dot" href="images/dot.png" media-type="image/png"/>'
       '<item id="cimg" href="images/cover.png" media-type="image/png" properties="cover-image"/>',
       '<itemref idref="cover" linear="no"/><itemref idref="one"/><itemref idref="two"/>'
       '<itemref idref="notes"/>'))

# EPUB 2: an NCX and no navigation document, the cover named by <meta name="cover">.
ncx = ('<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">'
       '<navMap><navPoint id="p1"><navLabel><text>Opening</text></navLabel><content src="a.html"/>'
       '</navPoint><navPoint id="p2"><navLabel><text>Closing</text></navLabel>'
       '<content src="a.html#end"/></navPoint></navMap></ncx>')
epub("ncx.epub", {
    "toc.ncx": ncx, "a.html": page("A", '<h1>Opening</h1><p>First words.</p>'
                                   '<p id="end">Last words.</p>'),
    "c.png": png(),
}, opf('<dc:identifier id="uid">isbn-2</dc:identifier><dc:title>Old Style</dc:title>'
       '<dc:creator opf:file-as="Writer, Old">Old Writer</dc:creator><meta name="cover" content="c"/>',
       '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>'
       '<item id="a" href="a.html" media-type="application/xhtml+xml"/>'
       '<item id="c" href="c.png" media-type="image/png"/>',
       '<itemref idref="a"/>', version="2.0", spine_attr=' toc="ncx"'))

# EPUB 2 notes: no marks, only a superscript link into a notes file.
epub("supnotes.epub", {
    "toc.ncx": ncx.replace('a.html#end', 'n.html'),
    "a.html": page("A", '<h1>Opening</h1><p>Said<sup><a href="n.html#x">1</a></sup>.</p>'),
    "n.html": page("N", '<p id="x">The note.</p>'),
}, opf('<dc:title>Old Notes</dc:title>',
       '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>'
       '<item id="a" href="a.html" media-type="application/xhtml+xml"/>'
       '<item id="n" href="n.html" media-type="application/xhtml+xml"/>',
       '<itemref idref="a"/><itemref idref="n"/>', version="2.0", spine_attr=' toc="ncx"'))

# No table of contents: chapters from the headings.
epub("notoc.epub", {
    "a.xhtml": page("A", '<h1>Alpha</h1><p>One.</p>'),
    "b.xhtml": page("B", '<h1>Beta</h1><p>Two.</p>'),
}, opf('<dc:title>Headings</dc:title>',
       '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>'
       '<item id="b" href="b.xhtml" media-type="application/xhtml+xml"/>',
       '<itemref idref="a"/><itemref idref="b"/>'))

# FB2 in windows-1251, plain and zipped, with a notes body and a picture.
fb2 = ('<?xml version="1.0" encoding="windows-1251"?>\n'
       '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
       'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info>'
       '<genre>prose_classic</genre><author><first-name>\u0418\u0432\u0430\u043d</first-name>'
       '<last-name>\u041f\u0435\u0442\u0440\u043e\u0432</last-name></author>'
       '<book-title>\u041a\u043d\u0438\u0433\u0430</book-title>'
       '<annotation><p>\u041a\u043e\u0440\u043e\u0442\u043a\u043e.</p></annotation><lang>ru</lang>'
       '<sequence name="\u0421\u0435\u0440\u0438\u044f" number="3"/></title-info>'
       '<document-info><id>fb2-id-42</id></document-info></description>'
       '<body><title><p>\u041a\u043d\u0438\u0433\u0430</p></title>'
       '<section><title><p>\u0413\u043b\u0430\u0432\u0430 1</p></title>'
       '<p>\u041f\u0440\u0438\u0432\u0435\u0442, <emphasis>\u043c\u0438\u0440</emphasis>'
       '<a l:href="#n1" type="note">1</a>.</p><image l:href="#pic"/></section>'
       '<section><title><p>\u0413\u043b\u0430\u0432\u0430 2</p></title>'
       '<p><strong>\u041a\u043e\u043d\u0435\u0446</strong>.</p></section></body>'
       '<body name="notes"><section id="n1"><title><p>1</p></title><p>\u0421\u043d\u043e\u0441\u043a\u0430.</p></section></body>'
       '<binary id="pic" content-type="image/png">'
       + __import__("base64").b64encode(png()).decode() + '</binary></FictionBook>')
with open(os.path.join(OUT, "russian.fb2"), "wb") as f:
    f.write(fb2.encode("windows-1251"))
with zipfile.ZipFile(os.path.join(OUT, "zipped.fb2.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("russian.fb2", fb2.encode("windows-1251"))

# ---- Hostile books -------------------------------------------------------------------
simple_opf = opf('<dc:title>Hostile</dc:title>',
                 '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>',
                 '<itemref idref="a"/>')

# A zip bomb with honest sizes: 100 MB of zeros in one chapter.
with zipfile.ZipFile(os.path.join(OUT, "bomb-honest.epub"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    z.writestr("META-INF/container.xml", CONTAINER, zipfile.ZIP_DEFLATED)
    z.writestr("OEBPS/content.opf", simple_opf, zipfile.ZIP_DEFLATED)
    with z.open("OEBPS/a.xhtml", "w", force_zip64=True) as entry:
        block = b"\0" * (1 << 20)
        for _ in range(100):
            entry.write(block)

# The same bomb, its sizes lying: the headers claim 100 bytes.
data = bytearray(open(os.path.join(OUT, "bomb-honest.epub"), "rb").read())
def patch_sizes(buf):
    # Every local and central header of a.xhtml says 100 bytes, zip64 fields too.
    name = b"OEBPS/a.xhtml"
    pos = 0
    while True:
        pos = buf.find(name, pos)
        if pos < 0:
            break
        for sig, size_at in ((b"PK\x03\x04", 22), (b"PK\x01\x02", 24)):
            head = pos - (30 if sig == b"PK\x03\x04" else 46)
            if head >= 0 and buf[head:head + 4] == sig:
                buf[head + size_at:head + size_at + 4] = struct.pack("<I", 100)
        pos += len(name)
patch_sizes(data)
open(os.path.join(OUT, "bomb-lying.epub"), "wb").write(bytes(data))

# Overlapping entries: many central directory entries all naming one local entry (the
# pattern of the 10 GB-from-66 KB bomb).
with zipfile.ZipFile(os.path.join(OUT, "overlap-base.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("OEBPS/a.xhtml", b"<p>" + b"a" * (1 << 20) + b"</p>")
base = open(os.path.join(OUT, "overlap-base.zip"), "rb").read()
os.remove(os.path.join(OUT, "overlap-base.zip"))
cd_at = base.find(b"PK\x01\x02")
eocd_at = base.find(b"PK\x05\x06")
entry = base[cd_at:eocd_at]
copies = 200
# Names of the same length as "OEBPS/a.xhtml", so every copy stays a valid entry.
cd = b"".join(entry.replace(b"OEBPS/a.xhtml", b"OEBPS/%03d.htm" % i) for i in range(copies))
eocd = (b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, copies, copies, len(cd), cd_at, 0))
open(os.path.join(OUT, "overlap.epub"), "wb").write(base[:cd_at] + cd + eocd)

# Paths that climb out of the archive: an entry name and a manifest href.
with zipfile.ZipFile(os.path.join(OUT, "climb.epub"), "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    z.writestr("META-INF/container.xml", CONTAINER)
    z.writestr("OEBPS/content.opf", opf('<dc:title>Climb</dc:title>',
               '<item id="a" href="../../../evil.xhtml" media-type="application/xhtml+xml"/>'
               '<item id="b" href="b.xhtml" media-type="application/xhtml+xml"/>',
               '<itemref idref="a"/><itemref idref="b"/>'))
    z.writestr("../../../evil.xhtml", page("Evil", "<p>evil text</p>"))
    z.writestr("OEBPS/b.xhtml", page("B", '<p>Fine text <img src="../../../../etc/passwd"/></p>'))

# Billion laughs in the package, and an external entity naming a local file.
laughs = ('<?xml version="1.0"?><!DOCTYPE package [<!ENTITY a "lollollollollollollollollollol">'
          + "".join('<!ENTITY %s "%s">' % (chr(98 + i), ("&" + chr(97 + i) + ";") * 10) for i in range(9))
          + ']>')
epub("laughs.epub", {"a.xhtml": page("A", "<p>Text.</p>")},
     laughs + opf('<dc:title>&j;</dc:title>',
                  '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>',
                  '<itemref idref="a"/>').split("?>", 1)[1])
secret = os.path.join(OUT, "secret.txt")
open(secret, "w").write("TOP-SECRET-CONTENT")
epub("external.epub", {"a.xhtml": page("A", "<p>Text.</p>")},
     '<?xml version="1.0"?><!DOCTYPE package [<!ENTITY x SYSTEM "file://' + secret + '">]>'
     + opf('<dc:title>T &x;</dc:title>',
           '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>',
           '<itemref idref="a"/>').split("?>", 1)[1])

# Deep nesting: 100,000 nested elements in a chapter and in an FB2.
epub("deep.epub", {"a.xhtml": page("A", "".join('<div id="d%d">' % i for i in range(100000))
                                   + "deep" + "</div>" * 100000)}, simple_opf)
with open(os.path.join(OUT, "deep.fb2"), "w") as f:
    f.write('<?xml version="1.0"?><FictionBook><body>' + "<section>" * 100000 + "<p>x</p>"
            + "</section>" * 100000 + "</body></FictionBook>")

# Truncated and random.
whole = open(os.path.join(OUT, "styled.epub"), "rb").read()
open(os.path.join(OUT, "truncated.epub"), "wb").write(whole[:len(whole) // 2])
import random
rng = random.Random(23)
open(os.path.join(OUT, "random.epub"), "wb").write(bytes(rng.randrange(256) for _ in range(65536)))
open(os.path.join(OUT, "random.fb2"), "wb").write(b"<?xml version='1.0'?><FictionBook>" + bytes(rng.randrange(256) for _ in range(65536)))
