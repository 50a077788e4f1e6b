/*
 * Writes private fields of the option record that GetOptionData returns, through pointers to
 * members. The pointers are bound by explicit instantiations of CPrivateBinder, since an explicit
 * instantiation is the place where C++ skips access checks on the member names it is given; each
 * tag type then selects the pointer CPrivate<Tag>::s_member yields. Text fields go through
 * TextMember, which turns the run-time OptionText into its compile-time tag, and PointOptionsAt
 * pairs that with ServiceOf to fill fields with devnet's URLs.
 */
#include "OptionOverrides.h"

#include "DevnetProcess.h"
#include "OptionCtrl.h"
#include "OptionData.h"
#include "PrivateMember.h"

namespace
{
// The tag is templated on the enum value so each text field gets its own tag type, and with it its
// own CPrivate slot, although all of them share the member type CString COptionData::*.
template <OptionText F>
struct TextTag { typedef CString COptionData::*type; };
struct MinutesTag { typedef WORD COptionData::*type; };
struct FirstRunTag { typedef int COptionData::*type; };
struct MiniSizeTag { typedef int COptionData::*type; };
}  // namespace

// Each line pairs one tag with one field; these must stay at namespace scope for the access rule
// on explicit instantiations to apply.
template struct CPrivateBinder<TextTag<OptionText::AccountLoginUrl>, &COptionData::m_AccountLoginUrl>;
template struct CPrivateBinder<TextTag<OptionText::AccountLogoutUrl>, &COptionData::m_AccountLogoutUrl>;
template struct CPrivateBinder<TextTag<OptionText::UserAuthorityUrl>, &COptionData::m_UserAuthorityUrl>;
template struct CPrivateBinder<TextTag<OptionText::FirstLink>, &COptionData::m_FirstLink>;
template struct CPrivateBinder<TextTag<OptionText::HomePageUrl>, &COptionData::m_HomePageUrl>;
template struct CPrivateBinder<TextTag<OptionText::QueryLink>, &COptionData::m_QueryLink>;
template struct CPrivateBinder<TextTag<OptionText::UpdateClientUrl>, &COptionData::m_UpdateClientUrl>;
template struct CPrivateBinder<TextTag<OptionText::MailLabelPdfUrl>, &COptionData::m_MailLabelPdfUrl>;
template struct CPrivateBinder<TextTag<OptionText::FindPwdUrl>, &COptionData::m_FindPwdUrl>;
template struct CPrivateBinder<TextTag<OptionText::MessageUrl>, &COptionData::m_MessageUrl>;
template struct CPrivateBinder<TextTag<OptionText::TransUrlListUrl>, &COptionData::m_TransUrlListUrl>;
template struct CPrivateBinder<MinutesTag, &COptionData::m_MinuteToOff>;
template struct CPrivateBinder<FirstRunTag, &COptionData::m_FirstRun>;
template struct CPrivateBinder<MiniSizeTag, &COptionData::m_MiniSizeAtExit>;

namespace
{
template <OptionText F>
CString COptionData::*Text()
{
    return CPrivate<TextTag<F>>::s_member;
}

// Each case instantiates Text for one enum value, turning the run-time choice into the
// compile-time tag; a value outside the enum falls through to nullptr.
CString COptionData::*TextMember(OptionText field)
{
    switch (field)
    {
    case OptionText::AccountLoginUrl: return Text<OptionText::AccountLoginUrl>();
    case OptionText::AccountLogoutUrl: return Text<OptionText::AccountLogoutUrl>();
    case OptionText::UserAuthorityUrl: return Text<OptionText::UserAuthorityUrl>();
    case OptionText::FirstLink: return Text<OptionText::FirstLink>();
    case OptionText::HomePageUrl: return Text<OptionText::HomePageUrl>();
    case OptionText::QueryLink: return Text<OptionText::QueryLink>();
    case OptionText::UpdateClientUrl: return Text<OptionText::UpdateClientUrl>();
    case OptionText::MailLabelPdfUrl: return Text<OptionText::MailLabelPdfUrl>();
    case OptionText::FindPwdUrl: return Text<OptionText::FindPwdUrl>();
    case OptionText::MessageUrl: return Text<OptionText::MessageUrl>();
    case OptionText::TransUrlListUrl: return Text<OptionText::TransUrlListUrl>();
    }
    return nullptr;
}

// devnet's name of the service behind each field.
const char* ServiceOf(OptionText field)
{
    switch (field)
    {
    case OptionText::AccountLoginUrl: return "cas_https";
    case OptionText::AccountLogoutUrl: return "cas_logout";
    case OptionText::UserAuthorityUrl: return "authority";
    case OptionText::FirstLink: return "firstlink";
    case OptionText::HomePageUrl: return "home";
    case OptionText::QueryLink: return "query";
    case OptionText::UpdateClientUrl: return "update";
    case OptionText::MailLabelPdfUrl: return "labelpdf";
    case OptionText::FindPwdUrl: return "findpwd";
    case OptionText::MessageUrl: return "message";
    case OptionText::TransUrlListUrl: return "translist";
    }
    return "";
}
}  // namespace

// The member pointer is applied to the record with .*, and the std::string's characters are
// assigned to the CString; an empty value is written as given.
void SetOptionText(OptionText field, const std::string& value)
{
    COptionCtrl::GetOptionData().*TextMember(field) = value.c_str();
}

// Fields are set in the list's order, each to devnet's URL for its own service; an empty list
// changes nothing.
void PointOptionsAt(const CDevnetProcess& devnet, std::initializer_list<OptionText> fields)
{
    for (OptionText field : fields)
        SetOptionText(field, devnet.Url(ServiceOf(field)));
}

// Each of the last three setters uses its own tag directly, as each of those tags stands for one
// field only.
void SetMinuteToOff(WORD wMinutes)
{
    COptionCtrl::GetOptionData().*CPrivate<MinutesTag>::s_member = wMinutes;
}

void SetFirstRun(int nFirstRun)
{
    COptionCtrl::GetOptionData().*CPrivate<FirstRunTag>::s_member = nFirstRun;
}

void SetMiniSizeAtExit(int nValue)
{
    COptionCtrl::GetOptionData().*CPrivate<MiniSizeTag>::s_member = nValue;
}
