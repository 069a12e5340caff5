#!/usr/bin/env python3
"""Makes the importer's benchmark books with Python's zipfile, from the King James text
of Debian's bible-kjv package: kjv.epub (66 spine files, 1,189 table-of-contents entries
pointing at anchors inside them), kjv-chapters.txt (the entries' names, one a line),
kjv-text.txt (every word the book holds, for the count), and ordinary/book-NNN.epub, 100
books of about 300 KB each. Usage: import_books.py FOLDER"""
import os
import re
import subprocess
import sys
import zipfile
from html import escape

OUT = sys.argv[1]
NAMES = [n.replace("_", " ") for n in """Genesis Exodus Leviticus Numbers Deuteronomy Joshua
Judges Ruth 1_Samuel 2_Samuel 1_Kings 2_Kings 1_Chronicles 2_Chronicles Ezra Nehemiah Esther
Job Psalms Proverbs Ecclesiastes Song_of_Solomon Isaiah Jeremiah Lamentations Ezekiel Daniel
Hosea Joel Amos Obadiah Jonah Micah Nahum Habakkuk Zephaniah Haggai Zechariah Malachi
Matthew Mark Luke John Acts Romans 1_Corinthians 2_Corinthians Galatians Ephesians
Philippians Colossians 1_Thessalonians 2_Thessalonians 1_Timothy 2_Timothy Titus Philemon
Hebrews James 1_Peter 2_Peter 1_John 2_John 3_John Jude Revelation""".split()]

text = subprocess.run(["bible", "-f", "Gen1:1-Rev22:21"], capture_output=True, text=True,
                      check=True).stdout
books = []  # [(name, [(chapter, [(verse, text)])])]
last = None
for line in text.splitlines():
    m = re.match(r"^(\S+?)(\d+):(\d+) (.*)$", line)
    if not m:
        continue
    abbrev, chapter, verse, words = m.group(1), int(m.group(2)), int(m.group(3)), m.group(4)
    if abbrev != last:
        books.append((NAMES[len(books)], []))
        last = abbrev
    chapters = books[-1][1]
    if not chapters or chapters[-1][0] != chapter:
        chapters.append((chapter, []))
    chapters[-1][1].append((verse, words))
assert len(books) == 66, len(books)

def page(title, body):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE html>\n'
            '<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">'
            '<head><title>' + escape(title) + '</title><link rel="stylesheet" href="style.css"/>'
            '</head><body>' + body + '</body></html>')

def write_epub(path, title, identifier, files, toc):
    """files: [(name, xhtml)], toc: [(label, href)]"""
    nav = page("Contents", '<nav epub:type="toc"><ol>' + "".join(
        '<li><a href="%s">%s</a></li>' % (href, escape(label)) for label, href in toc)
        + '</ol></nav>')
    opf = ('<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" '
           'version="3.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
           '<dc:identifier id="id">' + identifier + '</dc:identifier><dc:title>' + escape(title)
           + '</dc:title><dc:creator>Various</dc:creator><dc:language>en</dc:language></metadata>'
           '<manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
           '<item id="css" href="style.css" media-type="text/css"/>'
           + "".join('<item id="f%d" href="%s" media-type="application/xhtml+xml"/>' % (i, name)
                     for i, (name, _) in enumerate(files))
           + '</manifest><spine>' + "".join('<itemref idref="f%d"/>' % i for i in range(len(files)))
           + '</spine></package>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        z.writestr("META-INF/container.xml",
                   '<?xml version="1.0"?><container version="1.0" '
                   'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
                   '<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>'
                   '</rootfiles></container>')
        z.writestr("OEBPS/content.opf", opf)
        z.writestr("OEBPS/nav.xhtml", nav)
        z.writestr("OEBPS/style.css", ".v { font-weight: bold }\nh2 { text-align: center }\n")
        for name, xhtml in files:
            z.writestr("OEBPS/" + name, xhtml)

# The Bible: one spine file per book, an anchor per chapter.
files, toc, names, words = [], [], [], []
for b, (book, chapters) in enumerate(books):
    body = []
    for chapter, verses in chapters:
        label = "%s %d" % (book, chapter)
        body.append('<h2 id="c%d">%s</h2>' % (chapter, escape(label)))
        body.extend('<p><span class="v">%d</span> %s</p>' % (v, escape(t)) for v, t in verses)
        toc.append((label, "book%02d.xhtml#c%d" % (b + 1, chapter)))
        names.append(label)
        words.append(label)
        words.extend("%d %s" % (v, t) for v, t in verses)
    files.append(("book%02d.xhtml" % (b + 1), page(book, "".join(body))))
write_epub(os.path.join(OUT, "kjv.epub"), "The Holy Bible (King James Version)",
           "urn:bench:kjv", files, toc)
with open(os.path.join(OUT, "kjv-chapters.txt"), "w") as f:
    f.write("\n".join(names) + "\n")
with open(os.path.join(OUT, "kjv-text.txt"), "w") as f:
    f.write("\n".join(words) + "\n")

# 100 ordinary books of about 300 KB: 20 chapter files each, cut from the same text.
flat = [(book, chapter, verses) for book, chapters in books for chapter, verses in chapters]
os.makedirs(os.path.join(OUT, "ordinary"), exist_ok=True)
start = 0
for n in range(100):
    files, toc = [], []
    for c in range(20):
        body = []
        for k in range(11):
            book, chapter, verses = flat[start % len(flat)]
            start += 1
            body.append('<h2>%s %d</h2>' % (escape(book), chapter))
            body.extend('<p>%s</p>' % escape(t) for v, t in verses)
        files.append(("c%02d.xhtml" % c, page("Chapter %d" % (c + 1), "".join(body))))
        toc.append(("Chapter %d" % (c + 1), "c%02d.xhtml" % c))
    write_epub(os.path.join(OUT, "ordinary", "book-%03d.epub" % n), "Book %d" % n,
               "urn:bench:book-%d" % n, files, toc)
