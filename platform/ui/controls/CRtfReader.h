// Reads the rich text subset the rich edit control takes (see CRichEditCtrl.h) into its
// characters; the formats met are interned in the document they go into.
#pragma once

#include <string>
#include <vector>
#include "CRichEditState.h"

class CRtfReader
{
public:
    // Text outside any formatting, and \plain, take the base format.
    CRtfReader(CRichEditState& doc, const RichFormat& base) : m_doc(doc), m_base(base) {}
    std::vector<RichChar> Read(const std::string& rtf);

private:
    struct Group
    {
        RichFormat fmt;
        bool skip = false;  // a destination whose text is not shown
    };
    struct ControlWord
    {
        std::string word;
        bool hasParam = false;
        long param = 0;
    };
    using Handler = void (CRtfReader::*)(const ControlWord&);
    static Handler HandlerOf(const std::string& word);

    void EmitByte(unsigned char c);
    void ReadControl();  // after a backslash
    void ReadHexByte();  // \'hh
    void ReadControlWord();
    // One handler per group of control words.
    void OnCharFormat(const ControlWord& w);   // \b \i \ul \ulnone \v \plain
    void OnSpecialChar(const ControlWord& w);  // \par \line \tab
    void OnUnicode(const ControlWord& w);      // \uN
    void OnDestination(const ControlWord& w);  // font and colour tables, pictures, ...

    CRichEditState& m_doc;
    RichFormat m_base;
    const std::string* m_pRtf = nullptr;
    size_t m_nPos = 0;
    std::vector<Group> m_stack;
    std::vector<RichChar> m_out;
    int m_nLead = -1;        // a lead byte waiting for its trail
    size_t m_nSkipAnsi = 0;  // bytes of a \u character's fallback still to skip
};
