#include "CRtfReader.h"

#include <wx/string.h>
#include <wx/strconv.h>
#include <cctype>
#include <cstdlib>
#include <cstring>

std::vector<RichChar> CRtfReader::Read(const std::string& rtf)
{
    m_pRtf = &rtf;
    m_nPos = 0;
    // The outermost group starts at the base format and is never popped, so extra '}' cannot empty
    // the stack.
    m_stack.assign(1, Group{m_base, false});
    m_out.clear();
    m_nLead = -1;
    m_nSkipAnsi = 0;
    const size_t n = rtf.size();
    while (m_nPos < n)
    {
        unsigned char c = (unsigned char)rtf[m_nPos];
        // While a lead byte waits, any byte but a backslash is its trail, even '{', '}' or a line
        // break.
        if (m_nLead >= 0 && c != '\\')
        {
            EmitByte(c);  // a raw trail byte, whatever it looks like
            ++m_nPos;
            continue;
        }
        if (c == '\\')
        {
            ++m_nPos;
            ReadControl();
            continue;
        }
        if (c == '{')
            m_stack.push_back(m_stack.back());
        else if (c == '}')
        {
            if (m_stack.size() > 1) m_stack.pop_back();
        }
        else if (c != '\r' && c != '\n')
            EmitByte(c);
        ++m_nPos;
    }
    // Moving out leaves m_out empty until the next Read.
    return std::move(m_out);
}

void CRtfReader::EmitByte(unsigned char c)
{
    if (m_stack.back().skip) return;
    if (m_nSkipAnsi)
    {
        --m_nSkipAnsi;
        return;
    }
    RichChar ch;
    // The format is the top group's when the character's final byte arrives; for a pair, the
    // trail's.
    ch.fmt = m_doc.Intern(m_stack.back().fmt);
    if (m_nLead >= 0)
    {
        ch.b[0] = (char)m_nLead;
        ch.b[1] = (char)c;
        ch.n = 2;
        m_nLead = -1;
        m_out.push_back(ch);
        return;
    }
    // A byte in 0x81..0xFE is held as a lead byte, and nothing is output until its trail arrives.
    if (c >= 0x81 && c <= 0xFE)
    {
        m_nLead = c;
        return;
    }
    ch.b[0] = (char)c;
    m_out.push_back(ch);
}

void CRtfReader::ReadControl()
{
    const std::string& rtf = *m_pRtf;
    // A lone backslash at the end is ignored.
    if (m_nPos >= rtf.size()) return;
    unsigned char d = (unsigned char)rtf[m_nPos];
    if (isalpha(d))
    {
        ReadControlWord();
        return;
    }
    if (d == '\'')
    {
        ReadHexByte();
        return;
    }
    ++m_nPos;
    // Escaped backslash and braces are literal text; \* hides the group; \~ and \_ give a blank
    // and a hyphen; an escaped line break becomes the paragraph break '\r'.
    if (d == '\\' || d == '{' || d == '}') EmitByte(d);
    else if (d == '*') m_stack.back().skip = true;
    else if (d == '~') EmitByte(' ');
    else if (d == '_') EmitByte('-');
    else if (d == '\r' || d == '\n') EmitByte('\r');
    // other control symbols carry nothing shown here
}

void CRtfReader::ReadHexByte()
{
    const std::string& rtf = *m_pRtf;
    size_t i = m_nPos;
    // Needs two hex digits after the quote; when they are missing nothing is emitted, yet three
    // characters are still skipped.
    if (i + 2 < rtf.size() && isxdigit((unsigned char)rtf[i + 1]) && isxdigit((unsigned char)rtf[i + 2]))
        EmitByte((unsigned char)strtol(rtf.substr(i + 1, 2).c_str(), nullptr, 16));
    m_nPos = i + 3;
}

void CRtfReader::ReadControlWord()
{
    const std::string& rtf = *m_pRtf;
    const size_t n = rtf.size();
    size_t w = m_nPos;
    while (m_nPos < n && isalpha((unsigned char)rtf[m_nPos])) ++m_nPos;
    ControlWord cw;
    cw.word = rtf.substr(w, m_nPos - w);
    if (m_nPos < n && (rtf[m_nPos] == '-' || isdigit((unsigned char)rtf[m_nPos])))
    {
        char* end = nullptr;
        cw.param = strtol(rtf.c_str() + m_nPos, &end, 10);
        cw.hasParam = true;
        m_nPos = (size_t)(end - rtf.c_str());
    }
    if (m_nPos < n && rtf[m_nPos] == ' ') ++m_nPos;  // the delimiter belongs to the word
    // Words not in the table are consumed and ignored.
    if (Handler h = HandlerOf(cw.word)) (this->*h)(cw);
}

CRtfReader::Handler CRtfReader::HandlerOf(const std::string& word)
{
    static const struct
    {
        const char* pszWord;
        Handler handler;
    } s_words[] = {
        {"b", &CRtfReader::OnCharFormat},         {"i", &CRtfReader::OnCharFormat},
        {"ul", &CRtfReader::OnCharFormat},        {"ulnone", &CRtfReader::OnCharFormat},
        {"v", &CRtfReader::OnCharFormat},         {"plain", &CRtfReader::OnCharFormat},
        {"par", &CRtfReader::OnSpecialChar},      {"line", &CRtfReader::OnSpecialChar},
        {"tab", &CRtfReader::OnSpecialChar},      {"u", &CRtfReader::OnUnicode},
        {"fonttbl", &CRtfReader::OnDestination},  {"colortbl", &CRtfReader::OnDestination},
        {"stylesheet", &CRtfReader::OnDestination}, {"info", &CRtfReader::OnDestination},
        {"pict", &CRtfReader::OnDestination},     {"header", &CRtfReader::OnDestination},
        {"footer", &CRtfReader::OnDestination},
    };
    for (const auto& e : s_words)
        if (word == e.pszWord) return e.handler;
    return nullptr;
}

void CRtfReader::OnCharFormat(const ControlWord& w)
{
    RichFormat& f = m_stack.back().fmt;
    if (w.word == "plain")
    {
        // \plain returns the group's format to the base.
        f = m_base;
        return;
    }
    if (w.word == "ulnone")
    {
        f.effects &= ~CFE_UNDERLINE;
        return;
    }
    // Of the words routed here, only \v is left, and it means hidden text.
    DWORD effect = w.word == "b" ? CFE_BOLD : w.word == "i" ? CFE_ITALIC : w.word == "ul" ? CFE_UNDERLINE : CFE_HIDDEN;
    // \b and \b1 turn the effect on, \b0 turns it off.
    bool on = !w.hasParam || w.param != 0;
    f.effects = on ? f.effects | effect : f.effects & ~effect;
}

void CRtfReader::OnSpecialChar(const ControlWord& w)
{
    EmitByte(w.word == "tab" ? '\t' : '\r');
}

void CRtfReader::OnUnicode(const ControlWord& w)
{
    if (!w.hasParam) return;
    // A Unicode character, in the code page; its ANSI fallback follows.
    wchar_t wc = (wchar_t)(w.param < 0 ? w.param + 65536 : w.param);
    wxString ws(wc);
    // The GBK bytes pass through EmitByte, so a two-byte result pairs as usual; when there is no
    // buffer nothing is emitted.
    wxCharBuffer gbk = ws.mb_str(wxCSConv("GBK"));
    if (gbk.data())
        for (const char* q = gbk.data(); *q; ++q) EmitByte((unsigned char)*q);
    m_nSkipAnsi = 1;
}

void CRtfReader::OnDestination(const ControlWord&)
{
    // The rest of the group is hidden; the flag ends with the group's '}'.
    m_stack.back().skip = true;
}
