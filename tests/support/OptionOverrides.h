// The option record's fields that the program takes from its file or the servers and that no public
// setter reaches: a test sets them here, as given (an empty text and 0 minutes too).
#pragma once

#include <initializer_list>
#include <string>
#include "WinTypes.h"

enum class OptionText
{
    AccountLoginUrl,
    AccountLogoutUrl,
    UserAuthorityUrl,
    FirstLink,
    HomePageUrl,
    QueryLink,
    UpdateClientUrl,
    MailLabelPdfUrl,
    FindPwdUrl,
    MessageUrl,
    TransUrlListUrl,
};

void SetOptionText(OptionText field, const std::string& value);
void SetMinuteToOff(WORD wMinutes);
void SetFirstRun(int nFirstRun);
void SetMiniSizeAtExit(int nValue);

class CDevnetProcess;
// Points the fields at devnet's matching services (the sign-on at its CAS over HTTPS).
void PointOptionsAt(const CDevnetProcess& devnet, std::initializer_list<OptionText> fields);
