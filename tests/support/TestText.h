// Text in the encodings the tests meet: the tests' plain literals are GBK, as the system's own text
// is; servers, X properties and logs speak UTF-8, written as u8"" literals.
#pragma once

#include <string>
#include "CodePage.h"

// A u8"" literal as UTF-8 bytes.
inline std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// GBK text as UTF-8.
inline std::string Utf8(const char* gbk)
{
    return CCodePage::AnsiToUtf8(gbk);
}

// A u8"" literal as GBK.
inline std::string Gbk(const char8_t* text)
{
    return CCodePage::Utf8ToAnsi(reinterpret_cast<const char*>(text));
}
