#!/usr/bin/env python3
"""Writes the program's icon set: simple flat symbols on rounded tiles, one SVG per
index of the toolbar/menu image list (main-NN.svg) and of the tab/list image list
(tab-NN.svg). Run it again after changing a symbol; the SVGs are checked in."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Symbols drawn in white on a 22x22 canvas, as SVG fragments.
S = {
    'open': '<path d="M4 7h5l2 2h7v8H4z" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>',
    'back': '<path d="M13 5l-6 6 6 6" fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>',
    'forward': '<path d="M9 5l6 6-6 6" fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>',
    'list': '<path d="M5 6h12M5 11h12M5 16h12" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    'exit': '<path d="M6 6l10 10M16 6L6 16" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    'gear': '<circle cx="11" cy="11" r="3" fill="none" stroke="#fff" stroke-width="2"/><path d="M11 3v3M11 16v3M3 11h3M16 11h3M5.5 5.5l2 2M14.5 14.5l2 2M5.5 16.5l2-2M14.5 7.5l2-2" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    'minus': '<path d="M6 11h10" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    'plus': '<path d="M11 6v10M6 11h10" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    'results': '<circle cx="9.5" cy="9.5" r="4" fill="none" stroke="#fff" stroke-width="2"/><path d="M12.5 12.5l4 4" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    'books': '<path d="M5 5h3v12H5zM9.5 5h3v12h-3zM14 6l2.5-.7 2.8 11.6-2.5.6z" fill="#fff"/>',
    'copy': '<path d="M8 8h8v9H8z" fill="none" stroke="#fff" stroke-width="2"/><path d="M6 14V5h8" fill="none" stroke="#fff" stroke-width="2"/>',
    'edit': '<path d="M5 17l1-4 8-8 3 3-8 8z" fill="#fff"/>',
    'check': '<path d="M5 11l4 4 8-9" fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>',
    'page': '<path d="M6 4h7l4 4v10H6z" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>',
    'refresh': '<path d="M16 8a6 6 0 1 0 1 5" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/><path d="M17 4v5h-5" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>',
    'info': '<circle cx="11" cy="6.5" r="1.5" fill="#fff"/><path d="M11 10v7" stroke="#fff" stroke-width="2.5" stroke-linecap="round"/>',
    'palette': '<circle cx="11" cy="11" r="6" fill="none" stroke="#fff" stroke-width="2"/><circle cx="9" cy="9" r="1.3" fill="#fff"/><circle cx="13" cy="9" r="1.3" fill="#fff"/><circle cx="9" cy="13" r="1.3" fill="#fff"/>',
    'bar': '<path d="M4 6h14v4H4z" fill="#fff"/><path d="M4 13h14" stroke="#fff" stroke-width="1.5"/>',
    'scroll': '<path d="M11 4v13M7 13l4 4 4-4" fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>',
    'invert': '<path d="M5 8h10l-3-3M17 14H7l3 3" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    'bookmark': '<path d="M7 4h8v14l-4-3-4 3z" fill="#fff"/>',
    'star': '<path d="M11 3l2.4 5 5.4.6-4 3.7 1.1 5.4L11 15l-4.9 2.7 1.1-5.4-4-3.7 5.4-.6z" fill="#fff"/>',
    'manage': '<path d="M5 6h7M5 11h7M5 16h7" stroke="#fff" stroke-width="2" stroke-linecap="round"/><path d="M16 5l1 2 2 .3-1.5 1.4.4 2.1-1.9-1-1.9 1 .4-2.1L13 7.3l2-.3z" fill="#fff"/>',
    'maximize': '<path d="M5 5h12v12H5z" fill="none" stroke="#fff" stroke-width="2"/><path d="M5 8h12" stroke="#fff" stroke-width="2"/>',
    'history': '<circle cx="11" cy="11" r="6" fill="none" stroke="#fff" stroke-width="2"/><path d="M11 7v4l3 2" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    'section': '<path d="M6 6h10M6 10h10M6 14h6" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    'import': '<path d="M11 4v9M7 9l4 4 4-4M5 17h12" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    'dot': '<circle cx="11" cy="11" r="3" fill="#fff"/>',
    'save': '<path d="M5 5h10l2 2v10H5z" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/><path d="M8 5h5v4H8zM8 13h6v4H8z" fill="#fff"/>',
    'saveas': '<path d="M4 6h9l2 2v9H4z" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/><path d="M7 6h4v3H7z" fill="#fff"/><path d="M17 3v6M14 6h6" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    'tag': '<path d="M4 4h7l7 7-7 7-7-7z" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round"/><circle cx="8" cy="8" r="1.5" fill="#fff"/>',
    'person': '<circle cx="11" cy="7.5" r="3" fill="#fff"/><path d="M5 18c0-4 3-6 6-6s6 2 6 6z" fill="#fff"/>',
    'folder': '<path d="M4 6h5l2 2h7v9H4z" fill="#fff"/>',
}

BLUE, GREEN, RED, ORANGE, PURPLE, GREY, TEAL = '#2F6FB5', '#3A8F4B', '#C0392B', '#D98C1F', '#7D4AA8', '#6B7280', '#16878F'

# index -> (symbol, tile colour) for the 22 px toolbar and menu list.
MAIN = {
    0: ('open', BLUE), 1: ('back', BLUE), 2: ('forward', BLUE), 3: ('list', TEAL),
    4: ('exit', RED), 5: ('gear', GREY), 6: ('minus', ORANGE), 7: ('plus', ORANGE),
    8: ('results', PURPLE), 9: ('books', GREEN), 10: ('copy', GREY), 11: ('books', GREEN),
    12: ('plus', GREEN), 13: ('edit', GREEN), 14: ('minus', RED), 15: ('results', GREEN),
    16: ('dot', GREY), 17: ('page', BLUE), 18: ('check', ORANGE), 19: ('dot', GREY),
    20: ('refresh', GREEN), 21: ('exit', ORANGE), 22: ('info', BLUE), 23: ('info', TEAL),
    24: ('palette', PURPLE), 25: ('bar', GREY), 26: ('scroll', TEAL), 27: ('check', GREEN),
    28: ('invert', GREEN), 29: ('minus', GREEN), 30: ('bookmark', ORANGE),
    31: ('check', ORANGE), 32: ('star', ORANGE), 33: ('plus', PURPLE), 34: ('check', PURPLE),
    35: ('minus', PURPLE), 36: ('manage', PURPLE), 37: ('maximize', GREEN),
    38: ('history', GREY), 39: ('saveas', BLUE), 40: ('save', BLUE), 41: ('section', TEAL),
    42: ('import', GREEN), 43: ('dot', GREY),
}
# index -> symbol for the 16 px tab, list and tree images.
TABS = {
    0: ('list', TEAL), 1: ('bookmark', ORANGE), 2: ('folder', BLUE), 3: ('section', TEAL),
    4: ('page', BLUE), 5: ('page', GREEN), 6: ('tag', PURPLE), 7: ('person', BLUE),
    8: ('results', PURPLE), 9: ('books', GREEN), 10: ('folder', ORANGE), 11: ('folder', TEAL),
    12: ('folder', PURPLE), 13: ('tag', ORANGE), 14: ('person', GREEN), 15: ('dot', GREY),
    16: ('star', ORANGE), 17: ('history', GREY),
}

def tile(symbol, colour):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22">'
            f'<rect x="1" y="1" width="20" height="20" rx="4" fill="{colour}"/>{S[symbol]}</svg>\n')

def main():
    for index, (symbol, colour) in MAIN.items():
        with open(os.path.join(HERE, f'main-{index:02d}.svg'), 'w') as out:
            out.write(tile(symbol, colour))
    for index, (symbol, colour) in TABS.items():
        with open(os.path.join(HERE, f'tab-{index:02d}.svg'), 'w') as out:
            out.write(tile(symbol, colour))
    # The program icon: an open book on a deep blue tile.
    with open(os.path.join(HERE, 'vlmreader.svg'), 'w') as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
                  '<rect x="2" y="2" width="60" height="60" rx="12" fill="#1F4E8C"/>'
                  '<path d="M10 18c8-3 16-3 22 2v28c-6-5-14-5-22-2z" fill="#fff"/>'
                  '<path d="M54 18c-8-3-16-3-22 2v28c6-5 14-5 22-2z" fill="#E8EEF7"/>'
                  '<path d="M32 20v28" stroke="#1F4E8C" stroke-width="2"/></svg>\n')

if __name__ == '__main__':
    main()
