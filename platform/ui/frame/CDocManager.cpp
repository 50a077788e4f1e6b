/*
 * Keeps the application's document templates in a vector that it owns and deletes with itself. It
 * also registers itself as the maker of the application's documents when this file's statics are
 * initialised. The new-file command, closing all documents and the document count go to the
 * templates in the order they were added.
 */
#include "CDocManager.h"

#include "CDocTemplate.h"

IMPLEMENT_DYNAMIC(CDocManager, CCmdTarget)

// The application's documents are this manager's.
static const bool s_bDocumentsMaker = [] {
    CAppDocuments::SetMaker([]() -> CAppDocuments* { return new CDocManager; });
    return true;
}();

CDocManager::~CDocManager()
{
    for (CDocTemplate* p : m_templateList)
        delete p;
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templateList.push_back(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return FirstPositionOf(m_templateList);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return NextAtPosition(m_templateList, pos);
}

void CDocManager::OnFileNew()
{
    // Only the first template added opens a document; with no templates the command does nothing.
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(nullptr);
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* p : m_templateList)
        p->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() const
{
    int n = 0;
    // Each template's documents are walked by position, and null entries are not counted.
    for (CDocTemplate* p : m_templateList)
        for (POSITION pos = p->GetFirstDocPosition(); pos;)
            if (p->GetNextDoc(pos))
                ++n;
    return n;
}
