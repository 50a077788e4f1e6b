// The application object's documents. The core knows no documents: the document manager of the
// frame layer is the one implementation, and it registers how it is made; the application makes
// it on its first AddDocTemplate and deletes it with itself.
#pragma once

#include "AfxPosition.h"
#include "WinTypes.h"
#include "UiExport.h"

PARVEL_UI_BEGIN_EXPORTS

class CDocTemplate;

class CAppDocuments
{
public:
    virtual ~CAppDocuments() = default;

    virtual void AddDocTemplate(CDocTemplate* pTemplate) = 0;
    virtual POSITION GetFirstDocTemplatePosition() const = 0;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const = 0;
    virtual void OnFileNew() = 0;
    virtual void CloseAllDocuments(BOOL bEndSession) = 0;
    virtual int GetOpenDocumentCount() const = 0;

    // The maker the application calls; NULL until the document manager is linked in.
    static void SetMaker(CAppDocuments* (*pfnMake)());
    static CAppDocuments* Make();
};

PARVEL_UI_END_EXPORTS
