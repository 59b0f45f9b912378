#!/usr/bin/env python3
"""Writes the hand-made part of the RTF corpus: what only Word, WordPad, the rich-edit
control, TextEdit or Google Docs write, made after the public description of RTF
1.9.1.

In the templates, {{CODEPAGE:text}} becomes the text's bytes in that code page as \\'xx
escapes, and {{raw:CODEPAGE:text}} the bytes themselves, so the files can be read here
while they hold what those programs write.
"""
import re
import struct
import zlib
from pathlib import Path

CORPUS = Path(__file__).resolve().parents[2] / "tests" / "data" / "rtf"
IMAGES = Path(__file__).resolve().parent / "images"


def expand(template):
    def escaped(m):
        raw, codepage, text = m.group(1), m.group(2), m.group(3)
        data = text.encode(codepage)
        if raw:
            return data.decode("latin-1")
        return "".join(f"\\'{b:02x}" for b in data)
    return re.sub(r"\{\{(raw:)?([a-z0-9_]+):(.*?)\}\}", escaped, template, flags=re.S)


def write(name, template, extra=b""):
    data = expand(template).encode("latin-1") + extra
    (CORPUS / f"{name}.rtf").write_bytes(data)
    print(f"{name}.rtf  {len(data)} bytes")


def unicode_escapes(text, fallback="?"):
    out = []
    for ch in text:
        code = ord(ch)
        if code < 128:
            out.append(ch)
        else:
            for unit in struct.unpack("<%dh" % (len(ch.encode("utf-16-le")) // 2),
                                      ch.encode("utf-16-le")):
                out.append(f"\\u{unit}{fallback}")
    return "".join(out)


JPEG = (IMAGES / "grad.jpg").read_bytes()
PNG = (IMAGES / "red.png").read_bytes()

FILES = {}

FILES["word_polish_cp1250"] = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1045\deflangfe1045\deftab708
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman CE;}{\f1\fswiss\fcharset238\fprq2 Arial CE;}
{\f37\froman\fcharset0\fprq2 Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red255\green0\blue0;}
{\*\listtable{\list\listtemplateid-1\listsimple{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid1045\'02\'00);}{\levelnumbers\'01;}\fi-360\li720\jclisttab\tx720\lin720 }{\listname ;}\listid1480531111}}
{\*\listoverridetable{\listoverride\listid1480531111\listoverridecount0\ls1}}
{\stylesheet{\ql \li0\ri0\widctlpar\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \fs24\lang1045\langfe1045\cgrid\langnp1045\langfenp1045 \snext0 Normal;}
{\s1\ql \li0\ri0\keepn\widctlpar\outlinelevel0\adjustright\rin0\lin0\itap0 \b\fs28 \sbasedon0 \snext0 heading 1;}
{\*\cs10 \additive \ssemihidden Default Paragraph Font;}}
{\info{\title Postanowienie}{\author Sekretariat}{\operator Sekretariat}{\creatim\yr2019\mo3\dy7\hr10\min5}{\version2}{\edmins3}{\nofpages1}{\nofwords40}{\nofchars300}}
\paperw11906\paperh16838\margl1417\margr1417\margt1417\margb1417 \widowctrl\ftnbj\aenddoc\hyphhotz425\noxlattoyen\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180\dgvspace180\dghorigin1417\dgvorigin1417\dghshow1\dgvshow1
\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp\nolnhtadjtbl\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule \fet0\sectd \linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl
{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}
\pard\plain \s1\qc \li0\ri0\keepn\widctlpar\outlinelevel0\adjustright\rin0\lin0\itap0 \b\fs28\lang1045\langfe1045\cgrid\langnp1045\langfenp1045 {POSTANOWIENIE
\par }\pard\plain \qj \li0\ri0\sa120\widctlpar\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \fs24\lang1045\langfe1045\cgrid\langnp1045\langfenp1045 {{{cp1250:Sąd Rejonowy w Łodzi, po rozpoznaniu w dniu 7 marca 2019 r. na posiedzeniu niejawnym sprawy z wniosku }}}{\b {{cp1250:Jana Kowalskiego}}}{{{cp1250: o stwierdzenie nabycia spadku, postanawia:}}
\par }{\listtext\pard\plain \fs24 1)\tab}\pard \qj \fi-360\li720\ri0\sa120\widctlpar\jclisttab\tx720{\*\pn \pnlvlbody\ilvl0\ls1\pnrnot0\pndec }\aspalpha\aspnum\faauto\ls1\adjustright\rin0\lin720\itap0 {{{cp1250:oddalić wniosek;}}
\par }{\listtext\pard\plain \fs24 2)\tab}{{{cp1250:kosztami postępowania obciążyć wnioskodawcę.}}
\par }\pard \ql \li0\ri0\widctlpar\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\i {{cp1250:Zarządzenie: doręczyć odpis stronom}}}{\f1\cf3  {{cp1250:– pilne.}}
\par }}"""

FILES["word_bin_picture"] = None  # written below: raw bytes

FILES["word_cp932_japanese"] = r"""{\rtf1\ansi\ansicpg932\uc2\deff0\stshfdbch11\stshfloch0\deflang1033\deflangfe1041
{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;}{\f11\fmodern\fcharset128\fprq1{\*\panose 02020609040205080304}\'82\'6c\'82\'72 \'96\'be\'92\'a9{\*\falt MS Mincho};}}
\pard\plain \ql\widctlpar\fs21\lang1033\langfe1041\loch\af0\hich\af0\dbch\af11\cgrid {\f0 Japanese: }{\f11\loch\f11\hich\af11\dbch\af11 {{cp932:日本語の文書。表示と予定。}}}
\par {\f11 \u26481\'93\'8c\u20140\'8b\'9e}{\f0  Tokyo}
\par {\f11 {{raw:cp932:表示}}}{\f0  raw bytes}
\par }"""

FILES["word_cp936_chinese"] = r"""{\rtf1\ansi\ansicpg936\uc2\deff0\deflang1033\deflangfe2052
{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;}{\f13\fnil\fcharset134\fprq2{\*\panose 02010600030101010101}\'cb\'ce\'cc\'e5{\*\falt SimSun};}}
\pard\plain \qj\fs21\lang1033\langfe2052\loch\af0\hich\af0\dbch\af13 {\f13 {{cp936:我能吞下玻璃而不伤身体。}}}
\par {\f0 Second line: }{\f13 \u20013\'d6\'d0\u25991\'ce\'c4}
\par }"""

FILES["word_cp949_korean"] = r"""{\rtf1\ansi\ansicpg949\uc2\deff0\deflang1033\deflangfe1042
{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;}{\f1\froman\fcharset129\fprq2 {{cp949:바탕}}{\*\falt Batang};}}
\pard\plain \fs20\lang1042 {\f1 {{cp949:다람쥐 헌 쳇바퀴에 타고파}}}
\par {\f0 Seoul: }{\f1 {{cp949:서울}}}
\par }"""

FILES["word_cp950_big5"] = r"""{\rtf1\ansi\ansicpg950\uc2\deff0\deflang1033\deflangfe1028
{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;}{\f1\froman\fcharset136\fprq2 {{big5:新細明體}}{\*\falt PMingLiU};}}
\pard\plain \fs24 {\f1 {{big5:中華民國的文字。}}}
\par {\f0 Word: }{\f1 {{big5:許功蓋}}}
\par }"""

FILES["word_cp874_thai"] = r"""{\rtf1\ansi\ansicpg874\deff0\deflang1054
{\fonttbl{\f0\fswiss\fcharset222\fprq2 Tahoma;}{\f1\froman\fcharset0 Times New Roman;}}
\pard\plain \f0\fs24 {{cp874:เป็นมนุษย์สุดประเสริฐเลิศคุณค่า}}
\par \f1 Thai above, Latin here.
\par }"""

FILES["textedit_mac_roman"] = r"""{\rtf1\mac\ansicpg10000\cocoartf102
{\fonttbl\f0\fswiss\fcharset77 Helvetica;\f1\fswiss\fcharset77 Helvetica-Bold;}
{\colortbl;\red255\green255\blue255;\red200\green0\blue0;}
\paperw11900\paperh16840\margl1440\margr1440\vieww9000\viewh8400\viewkind0
\pard\tx566\tx1133\tx1700\tx2267\ql\qnatural

\f0\fs24 \cf0 Caf{{mac_roman:é}} cr{{mac_roman:è}}me br{{mac_roman:û}}l{{mac_roman:é}}e {{mac_roman:–}} {{mac_roman:“}}quoted{{mac_roman:”}} {{mac_roman:…}}\
\
\f1\b \cf2 Bold red line{{mac_roman:™}}\
\f0\b0 \cf0 {{mac_roman:Ä Ö Ü ß ø å}}}"""

FILES["textedit_cocoa"] = r"""{\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fnil\fcharset0 HelveticaNeue;}
{\colortbl;\red255\green255\blue255;\red0\green0\blue0;}
{\*\expandedcolortbl;;\cssrgb\c0\c0\c0;}
{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace360\levelindent0{\*\levelmarker \{disc\}}{\leveltext\leveltemplateid1\'01\uc0\u8226 ;}{\levelnumbers;}\fi-360\li720\lin720 }{\listname ;}\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx720\tx1440\pardirnatural\partightenfactor0

\f0\fs24 \cf0 Notatka z """ + unicode_escapes("spotkania – Zażółć gęślą jaźń", "") .replace("\\u", "\\uc0\\u", 1) + r"""\
\
\pard\tx220\tx720\pardeftab720\li720\fi-720\pardirnatural\partightenfactor0
\ls1\ilvl0\cf0 {\listtext	\uc0\u8226 	}pierwszy punkt\
{\listtext	\uc0\u8226 	}drugi punkt\
\pard\pardeftab720\partightenfactor0
\cf0 Link: {\field{\*\fldinst{HYPERLINK "https://example.org/"}}{\fldrslt example.org}}\
Koniec.}"""

FILES["googledocs_export"] = r"""{\rtf1\ansi\ansicpg1252\uc0\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset0 Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red17\green85\blue204;\red255\green255\blue255;}
{\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc0\levelnfcn0\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace360\levelindent0{\leveltext\leveltemplateid1\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720\lin720 }{\listlevel\levelnfc4\levelnfcn4\leveljc0\levelfollow0\levelstartat1{\leveltext\'02\'01.;}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }{\listname ;}\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}
\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440\pgnstart1\widowctrl\ftnbj\fet0\sectd\linex0
\pard\plain\sl276\slmult1\sa200\f0\fs22\cf1 """ + unicode_escapes("Sprawozdanie kwartalne – część pierwsza", "") + r"""\par
\trowd\trgaph100\trleft0\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx4680\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx9360
\pard\plain\intbl\f0\fs22 """ + unicode_escapes("Kwartał", "") + r"""\cell\pard\plain\intbl\f0\fs22 Wynik\cell\row
\trowd\trgaph100\trleft0\cellx4680\cellx9360
\pard\plain\intbl\f0\fs22 I\cell\pard\plain\intbl\f0\fs22 """ + unicode_escapes("wzrost o 5 %", "") + r"""\cell\row
\pard\plain\sa200\f0\fs22{\field{\*\fldinst{HYPERLINK "https://docs.example.com/d/1"}}{\fldrslt{\ul\cf2 """ + unicode_escapes("Dokument źródłowy", "") + r"""}}}\par
\pard\plain\f0\fs22\ls1\ilvl0\fi-360\li720{\listtext\f0 1.\tab}Pierwszy wniosek\par
{\listtext\f0 2.\tab}Drugi wniosek\par
\pard\plain\f0\fs22\ls1\ilvl1\fi-360\li1440{\listtext\f0 a.\tab}podpunkt\par
\pard\plain\f0\fs22 Koniec.\par
}"""

FILES["word_symbol_fonts"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0\fprq2 Times New Roman;}{\f3\froman\fcharset2\fprq2 Symbol;}{\f10\fnil\fcharset2\fprq2 Wingdings;}{\f20\fdecor\fcharset2\fprq2 ZapfDingbats;}{\f30\fdecor\fcharset2 Webdings;}}
\pard\plain \f0\fs24 Greek in Symbol: {\f3 a b g D p S W}, {\f3 \'b3 \'b9 \'a5 \'ae \'de}
\par Wingdings: {\f10 \'fc \'fb \'6c \'6e \'4a \'28} and Zapf Dingbats: {\f20 \'33 \'34 \'48 \'6c}
\par Symbol as Unicode: {\f3 \u-3999?\u-3998?} and bullet {\f3 \'b7}
\par Field: {\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 12}{\fldrslt\f3\fs24 \'b7}} end
\par }"""

FILES["word_fields"] = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1045
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman CE;}}
{\colortbl;\red0\green0\blue255;}
{\stylesheet{\fs24 Normal;}{\*\cs15 \ul\cf1 \sbasedon10 Hyperlink;}}
\pard\plain \fs24 Zobacz {\field{\*\fldinst {HYPERLINK "https://example.org/akta" }}{\fldrslt {\cs15\ul\cf1 akta sprawy}}} oraz {\field{\*\fldinst { HYPERLINK \\l "zal1" }}{\fldrslt {\cs15\ul\cf1 {{cp1250:załącznik}}}}}.
\par Strona {\field{\*\fldinst {PAGE }}{\fldrslt {1}}} z {\field{\*\fldinst { NUMPAGES }}{\fldrslt {3}}}, data {\field\fldlock{\*\fldinst { DATE \\@ "yyyy-MM-dd" }}{\fldrslt {2019-03-07}}}.
\par Pole bez wyniku: {\field{\*\fldinst { AUTHOR }}}koniec.
\par Zagnie{{cp1250:żdż}}one: {\field{\*\fldinst { IF {\field{\*\fldinst { PAGE }}{\fldrslt 1}} = 1 "pierwsza" "inna" }}{\fldrslt {pierwsza}}} strona.
\par {\field{\*\fldinst { MERGEFIELD Nazwisko }}{\fldrslt {\u171?Nazwisko\u187?}}}
\par }"""

FILES["word_upr_ud"] = r"""{\rtf1\ansi\ansicpg1252\uc1\deff0\deflang1033
{\upr{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset238 Arial CE;}}{\*\ud{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset238{\*\fname Arial;}Arial CE;}}}}
\pard\plain \f0\fs20 Before the group. {\upr{\f1 Zazolc ges}{\*\ud{\f1 Za\u380\'bf\u243\'f3\u322\'b3\u263\'e6 g\u281\'ea\u347\'9c}}} after the group.
\par {\upr{Plain ASCII version}{\*\ud{Unicode version \u8212\'97 with dash}}}
\par }"""

FILES["word_hidden_text"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
\pard\plain \fs24 Visible text{\v  HIDDEN WORDS} continues.
\par Before\v  hidden to the end of the paragraph
\par \v0 New paragraph visible, {\v hidden} visible again{\v\v0  not hidden}.
\par {\*\bkmkstart mark1}Bookmark{\*\bkmkend mark1} text and {\*\atrfstart 1}annotated{\*\atrfend 1}{\chatn{\*\annotation{\*\atnid AN}{\*\atnauthor Anna}\pard\plain \fs20 {\field{\*\fldinst { PAGE }}{\fldrslt }}Comment text}} word.
\par }"""

FILES["word_nested_tables"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
\pard\plain \fs24 Before the table.
\par \trowd\trgaph108\trleft-108\cellx3000\cellx6000
\pard\plain \intbl\itap1 Outer A1\cell
\pard\plain \intbl\itap2 Inner 1\nestcell Inner 2\nestcell
{\*\nesttableprops\trowd\trgaph108\trleft0\cellx1400\cellx2800\nestrow}{\nonesttables\par}
\pard\plain \intbl\itap2 Inner 3\nestcell Inner 4\nestcell
{\*\nesttableprops\trowd\trgaph108\trleft0\cellx1400\cellx2800\nestrow}{\nonesttables\par}
\pard\plain \intbl\itap1 Under the inner table\cell
\pard\plain \intbl\itap1 {\trowd\trgaph108\trleft-108\cellx3000\cellx6000\row}
\pard\plain \intbl\itap1 Outer A2\cell Outer B2\cell
\pard\plain \intbl\itap1 {\trowd\trgaph108\trleft-108\cellx3000\cellx6000\row}
\pard\plain After the table.
\par }"""

FILES["word_shppict"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
\pard\plain \fs24 Picture with fallback: {\*\shppict{\pict{\*\picprop\shplid1025{\sp{\sn shapeType}{\sv 75}}}\picscalex100\picscaley100\picw1058\pich529\picwgoal600\pichgoal300\pngblip
""" + PNG.hex() + r"""}}{\nonshppict{\pict\picscalex100\picscaley100\picw1058\pich529\picwgoal600\pichgoal300\wmetafile8
0100090000035000000000002700000000000400000003010800050000000b0200000000050000000c02140028000400000002010100}} after.
\par Text box: {\shp{\*\shpinst\shpleft0\shptop0\shpright2000\shpbottom600\shpwr3{\sp{\sn shapeType}{\sv 202}}{\shptxt \pard\plain \fs20 Inside the text box\par}}{\shprslt{\*\do\dobxcolumn\dobypara\dodhgt8192\dptxbx{\dptxbxtext\pard\plain \fs20 Inside the text box\par}}}} after the box.
\par Old metafile only: {\pict\wmetafile8\picw100\pich100\picwgoal100\pichgoal100 010009000003}end.
\par }"""

FILES["word_lists"] = r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1045
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman CE;}{\f1\fswiss\fcharset238 Arial CE;}{\f2\fnil\fcharset2 Symbol;}{\f3\fmodern\fcharset0 Courier New;}}
{\*\listtable
{\list\listtemplateid100\listhybrid
{\listlevel\levelnfc0\levelnfcn0\leveljc0\levelfollow0\levelstartat1\levelspace360\levelindent0{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720\lin720 }
{\listlevel\levelnfc4\levelnfcn4\leveljc0\levelfollow0\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440\lin1440 }
{\listname ;}\listid1000}
{\list\listtemplateid200\listhybrid
{\listlevel\levelnfc23\levelnfcn23\leveljc0\levelfollow0\levelstartat1{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\f2\fi-360\li720\lin720 }
{\listlevel\levelnfc23\levelnfcn23\leveljc0\levelfollow0\levelstartat1{\leveltext\'01o;}{\levelnumbers;}\f3\fi-360\li1440\lin1440 }
{\listname ;}\listid2000}}
{\*\listoverridetable{\listoverride\listid1000\listoverridecount0\ls1}{\listoverride\listid2000\listoverridecount0\ls2}}
\pard\plain \fs24 {{cp1250:Wyliczenie:}}
\par {\listtext\pard\plain \fs24 1.\tab}\pard\plain \fi-360\li720\ls1\ilvl0\fs24 pierwszy
\par {\listtext\pard\plain \fs24 a)\tab}\pard\plain \fi-360\li1440\ls1\ilvl1\fs24 podpunkt a
\par {\listtext\pard\plain \fs24 b)\tab}\pard\plain \fi-360\li1440\ls1\ilvl1\fs24 podpunkt b
\par {\listtext\pard\plain \fs24 2.\tab}\pard\plain \fi-360\li720\ls1\ilvl0\fs24 drugi
\par \pard\plain \fs24 Punkty:
\par {\listtext\pard\plain \f2\fs24 \'b7\tab}\pard\plain \fi-360\li720\ls2\ilvl0\fs24 {{cp1250:kropka}}
\par {\listtext\pard\plain \f3\fs24 o\tab}\pard\plain \fi-360\li1440\ls2\ilvl1\fs24 {{cp1250:kółko}}
\par \pard\plain \fs24 Koniec.
\par }"""

FILES["word_notes_headers"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
\sectd {\header \pard\plain \qc\fs18 Page header text\par}{\footer \pard\plain \qc\fs18 Page {\field{\*\fldinst PAGE}{\fldrslt 1}}\par}{\headerf \pard\plain First page header\par}
\pard\plain \fs24 Body text with a footnote{\super\chftn}{\footnote\pard\plain \fs20 {\super\chftn} The footnote text.} in the middle.
\par Second paragraph{\super\chftn}{\footnote\ftnalt\pard\plain \fs20 {\super\chftn} An endnote.}.
\par {\*\ftnsep \chftnsep}{\*\ftnsepc \chftnsepc}Last paragraph.
\par }"""

FILES["wordpad_multilingual"] = r"""{\rtf1\ansi\ansicpg1250\deff0\nouicompat\deflang1045{\fonttbl{\f0\fnil\fcharset238 Calibri;}{\f1\fnil\fcharset204 Calibri;}{\f2\fnil\fcharset161 Calibri;}{\f3\fnil\fcharset162 Calibri;}{\f4\fnil\fcharset177 Arial;}{\f5\fnil\fcharset186 Calibri;}{\f6\fnil\fcharset0 Calibri;}}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang1045 {{cp1250:Polski: Zażółć gęślą jaźń}}\par
\f1\lang1049 {{cp1251:Русский: Съешь же ещё}}\par
\f2\lang1032 {{cp1253:Ελληνικά: Ξεσκεπάζω}}\par
\f3\lang1055 {{cp1254:Türkçe: Pijamalı hasta yağız şoföre}}\par
\f5\lang1062 {{cp1257:Latviešu: Ķēniņš, Lietuvių: ąčęėįšųūž}}\par
\f4\lang1037 {{cp1255:שלום}}\par
\f6\lang1033 Caf\'e9 na\'efve \u8364? \'80\par
}"""

FILES["richedit_msftedit"] = r"""{\rtf1\ansi\ansicpg1250\deff0\nouicompat\deflang1045{\fonttbl{\f0\fnil\fcharset238 MS Sans Serif;}{\f1\fnil\fcharset0 Tahoma;}}
{\colortbl ;\red0\green0\blue255;}
{\*\generator Msftedit 5.41.21.2510;}\viewkind4\uc1\pard\f0\fs17 {{cp1250:Termin złożenia odwołania: 14 dni.}}\par
\pard\fi-200\li200\tx200 -\tab {{cp1250:doręczenie}}\par
-\tab wezwanie\par
\pard\cf1\f1\fs16 {{cp1250:Uwaga}} \u8211? Tahoma\cf0\f0\fs17\par
\par
}
"""

FILES["word_uc_skip"] = r"""{\rtf1\ansi\ansicpg1252\uc1\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fmodern\fcharset128 MS Gothic;}}
\pard\plain \fs24 One fallback: caf\u233\'e9, \uc2 two fallback bytes: {\f1 \u26085\'93\'fa\u26412\'96\'7b} and \uc0 none: \u8364 euro.
\par {\uc1 Group restores\u8220\'93 quotes\u8221\'94}, outer uc0: \u381 ok.
\par Fallback that is a control word: \uc1\u8212\emdash{} dash and \u8230\'85 ellipsis.
\par }"""

FILES["word_pictures"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
\pard\plain \fs24 PNG as hex:
\par {\pict\pngblip\picw40\pich20\picwgoal600\pichgoal300 """ + "\n".join(PNG.hex()[i:i + 128] for i in range(0, len(PNG.hex()), 128)) + r"""}
\par JPEG scaled: {\pict\jpegblip\picw48\pich32\picwgoal720\pichgoal480\picscalex50\picscaley50 """ + JPEG.hex() + r"""} end.
\par EMF dropped: {\pict\emfblip\picw10\pich10}.
\par DIB dropped: {\pict\dibitmap0\picw1\pich1 2800000001000000}.
\par }"""

FILES["word_pc_codepages"] = r"""{\rtf1\pca\deff0
{\fonttbl{\f0\fmodern Courier New;}}
\pard\plain \fs20 DOS 850: {{cp850:Übersicht: café, naïve, ½ ±}}
\par {\rtf1\ansi\ansicpg1252 nested rtf keyword stays in 850: }{{cp850:ü}}
\par }"""

FILES["word_charset_fonts"] = r"""{\rtf1\ansi\ansicpg1252\deff0\deflang1033
{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset238 Arial CE;}{\f2\fswiss\fcharset204 Arial Cyr;}{\f3\fswiss\fcharset161 Arial Greek;}{\f4\fnil\fcharset128 MS Mincho;}{\f5\fnil\fcharset1 Default;}{\f6\fnil\fcharset77 Mac Font;}{\f7\fnil\fcharset0\cpg1251 Cyr by cpg;}}
\pard\plain \fs24 Latin {{cp1252:café}}, {\f1 {{cp1250:Łódź}}}, {\f2 {{cp1251:Москва}}}, {\f3 {{cp1253:Αθήνα}}}, {\f4 {{cp932:東京}}}, {\f7 {{cp1251:Киев}}}.
\par }"""

FILES["truncated_word"] = r"""{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\froman\fcharset238 Times New Roman CE;}}
\pard\plain \fs24 {{cp1250:Pierwszy akapit zapisany w całości.}}
\par {\b {{cp1250:Drugi akapit urwany w połowie zda}}"""

FILES["unbalanced_braces"] = r"""{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman Times New Roman;}}
\pard\plain \fs24 First paragraph.}
\par Text after the closing brace is not part of the document.
}"""


def bin_picture():
    # Word writes large pictures of older documents as raw bytes after \binN. The bytes
    # below hold braces, backslashes, NULs, CR and LF, which must all be read as data.
    data = JPEG + b"{\\}\x00\r\n\r\x00}}}{{\\par\\b " * 40
    paragraphs = "".join(
        f"\\par {{{{cp1250:Akapit {i} po obrazku, wszystkie muszą być widoczne.}}}}\n"
        for i in range(1, 41))
    head = (r"""{\rtf1\ansi\ansicpg1250\deff0\deflang1045
{\fonttbl{\f0\froman\fcharset238\fprq2 Times New Roman CE;}}
\pard\plain \fs24 {{cp1250:Uzasadnienie wyroku przed obrazkiem.}}
\par {\*\shppict{\pict\picscalex100\picscaley100\picw48\pich32\picwgoal720\pichgoal480\jpegblip\bin""" +
            str(len(data)) + " ")
    tail = "}}" + paragraphs + "\\par }"
    return expand(head).encode("latin-1") + data + expand(tail).encode("latin-1")


def main():
    for name, template in FILES.items():
        if template is not None:
            write(name, template)
    data = bin_picture()
    (CORPUS / "word_bin_picture.rtf").write_bytes(data)
    print(f"word_bin_picture.rtf  {len(data)} bytes")


if __name__ == "__main__":
    main()
