// CDocManager: the application's document templates. The new-file command opens a new document
// of the only template (several templates would need a choice, which this program never has).
#pragma once

#include <vector>
#include "CAppDocuments.h"
#include "CCmdTarget.h"
#include "CCreateContext.h"
#include "UiExport.h"

PARVEL_UI_BEGIN_EXPORTS

class CDocManager : public CCmdTarget, public CAppDocuments
{
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager() = default;
    ~CDocManager() override;

    // The manager owns its templates and deletes them with itself.
    void AddDocTemplate(CDocTemplate* pTemplate) override;
    POSITION GetFirstDocTemplatePosition() const override;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const override;
    void OnFileNew() override;
    void CloseAllDocuments(BOOL bEndSession) override;
    int GetOpenDocumentCount() const override;

private:
    std::vector<CDocTemplate*> m_templateList;
};

PARVEL_UI_END_EXPORTS
