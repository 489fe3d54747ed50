/*
 * Turns the calls of modules into changes of the panel's model and messages to its windows. A
 * control is found either through a map from its name to the control last added under it, or by
 * walking a path to one collection of controls. Controls are added through addControl, which
 * places the item and enters it in the map that later calls search. The model can exist without
 * windows, so most changes are stored first and passed to a window only when there is one. The
 * manager is made on first use and destroyed by Release.
 */
#include "CDesktopManager.h"

#include "CDesktopButton.h"
#include "CDesktopExpandWnd.h"
#include "CDesktopManagerImpl.h"
#include "CDesktopPartWnd.h"
#include "CDesktopTopContainer.h"
#include "CDirPath.h"
#include "DialogTemplate.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"
#include "WinError.h"
#include "WinRegistry.h"
#include "WinShellInput.h"

#include <algorithm>
#include <vector>

namespace {

// Null before the first GetDesktopManager and again after Release; a later call then starts with a
// new, empty manager.
CDesktopManager* g_manager = nullptr;

// Callers may pass null for optional texts, but a std::wstring must not be built from a null
// pointer.
std::wstring text(const wchar_t* s)
{
    return s ? std::wstring(s) : std::wstring();
}

// Both limits are allowed. Zero is valid because it has a meaning of its own: the design's default
// when adding, no change in ModifyControl.
bool controlHeightAllowed(int height)
{
    return height >= 0 && height <= kDesktopMaxControlHeight;
}

// Page and sub-page of a path given to Select and DoRefresh: normalised, one component is a
// page, otherwise the parent path is the page and the last component the sub-page.
bool splitNormalised(const wchar_t* path, CString& page, CString& subPage)
{
    CDirPath normal(text(path));
    normal.Normalize();
    std::wstring s = normal.str();
    // Without this, a page name with a trailing backslash would look like a page with a sub-page:
    // "Page\" has to come out as page "Page" and an empty sub-page.
    while (!s.empty() && s.back() == L'\\')
        s.pop_back();
    // Nothing is written to the outputs here. Select treats this as a failure, DoRefresh as a
    // request to refresh the whole panel.
    if (s.empty())
        return false;
    if (s.find(L'\\') == std::wstring::npos) {
        page = s;
        subPage.Empty();
        return true;
    }
    // The cut is at the last backslash, whereas partOf cuts at the first: "A\B\C" is sub-page C of
    // "A\B" here and sub-page "B\C" of A there.
    page = normal.GetParentDirPath().Trimmed().str();
    subPage = normal.GetDirName();
    return true;
}

}  // namespace

// The container is built on the page collection, so m_pages has to be declared before m_top in the
// class; members are initialised in declaration order, whatever the order written here. Items
// belong to the group "default" until SetGroupName is called.
CDesktopManagerImpl::CDesktopManagerImpl()
    : m_pages(std::make_unique<CDesktopPages>()), m_pool(std::make_unique<CDesktopControls>()),
      m_top(std::make_unique<CDesktopTopContainer>(m_pages.get())), m_group(desktopNameHash(L"default"))
{
}

CDesktopManagerImpl::~CDesktopManagerImpl()
{
    // Windows first (the pages' windows hang below the container's), then the model.
    m_top->destroyPanelWindows();
    if (m_top->GetSafeHwnd())
        m_top->DestroyWindow();
    m_top.reset();
    // The map holds plain pointers, so it is emptied before the remaining controls go. Their
    // m_destroyed callbacks then search a map that is empty but still alive.
    m_controlMap.clear();
    m_pool.reset();
    m_pages.reset();
}

CString CDesktopManagerImpl::rootName() const
{
    return designStr(Design::RootName);
}

CDesktopPart* CDesktopManagerImpl::partOf(const wchar_t* path, int part) const
{
    const std::wstring p = text(path);
    if (p.empty())
        return nullptr;
    // The root name is compared with the whole path before any page is looked up, so it wins over
    // a page of the same name. The part number plays no role for it, nor for a page's own part
    // below.
    if (rootName() == p.c_str())
        return m_top->ownPart();
    // Only the first backslash separates: "Pipes\Welds\Old" is the sub-page "Welds\Old" of page
    // "Pipes". Without a backslash, find gives npos and substr takes the whole path as the page
    // name.
    const std::size_t slash = p.find(L'\\');
    const std::wstring pageName = p.substr(0, slash);
    if (pageName.size() > 259)
        return nullptr;
    CDesktopPage* page = m_pages->FindItem(pageName.c_str());
    if (!page)
        return nullptr;
    if (slash == std::wstring::npos)
        return page->m_part.get();
    CDesktopSubPage* sub = page->m_subPages.FindItem(p.substr(slash + 1).c_str());
    return sub ? sub->GetPart(part) : nullptr;
}

CDesktopControls* CDesktopManagerImpl::collectionOf(const wchar_t* path, int part) const
{
    // Only this function maps an empty path to the pool; partOf answers null for it. Calls that
    // use partOf directly, such as ShowControls and SortControls, therefore do not reach the pool.
    if (!path || !*path)
        return m_pool.get();
    CDesktopPart* p = partOf(path, part);
    return p ? &p->m_controls : nullptr;
}

CDesktopControl* CDesktopManagerImpl::addControl(const wchar_t* name, const wchar_t* path, const _PlacementInfo& placement,
                                                 int kind)
{
    // The height is checked before anything is added, so a refused call leaves the collections and
    // the map as they were.
    if (!controlHeightAllowed(placement.height))
        return nullptr;
    CDesktopControls* controls = collectionOf(path, placement.part);
    if (!controls)
        return nullptr;
    DesktopItemFactory factory;
    if (kind == CDesktopControl::kRow) {
        // An existing control of another kind has no row buttons: the row window would read
        // them from an object that has none. Refused before the add records the group.
        const int existing = name && *name ? controls->Find(name) : -1;
        if (existing >= 0 && !dynamic_cast<CDesktopRow*>(controls->ItemAt(existing)))
            return nullptr;
        factory = [] { return new CDesktopRow(); };
    }
    CDesktopCollectionItem* item = nullptr;
    if (!controls->Add(name, m_group, placement, factory, item) || !item)
        return nullptr;
    auto* control = static_cast<CDesktopControl*>(item);
    control->m_kind = kind;
    control->m_height = placement.height;
    control->m_flags = placement.flags;
    // The map lives until the collections are gone (it is declared before them), so a control
    // destroyed with them still finds it.
    control->m_destroyed = [this](CDesktopControl* destroyed) { forgetControl(destroyed); };
    // The map keeps one control per name. Adding the same name under another path redirects the
    // entry to the new control, while the earlier one stays in its own collection and can still be
    // reached by path.
    m_controlMap[CString(name)] = control;
    return control;
}

void CDesktopManagerImpl::forgetControl(CDesktopControl* control)
{
    // The search is by pointer because the name may by now lead to a newer control, whose entry
    // must survive. erase returns the next position, so the loop advances exactly once per step
    // either way.
    for (auto it = m_controlMap.begin(); it != m_controlMap.end();)
        it = it->second == control ? m_controlMap.erase(it) : std::next(it);
}

void CDesktopManagerImpl::unregisterName(const CString& name)
{
    // Besides the map entry, this removes the pool's control of that name. That may be the very
    // control the caller is working on, so callers look it up again with IndexOf before they
    // remove it themselves.
    m_controlMap.erase(name);
    const int index = m_pool->Find(name);
    if (index >= 0)
        m_pool->RemoveAt(index);
}

CDesktopManager::CDesktopManager() : m_impl(new CDesktopManagerImpl())
{
}

CDesktopManager::~CDesktopManager()
{
    delete m_impl;
}

CDesktopManager* CDesktopManager::GetDesktopManager()
{
    if (!g_manager) {
        g_manager = new CDesktopManager();
    }
    return g_manager;
}

void CDesktopManager::Release()
{
    CDesktopManager* manager = g_manager;
    // Cleared before the delete, so that code run during destruction cannot fetch the manager that
    // is being torn down.
    g_manager = nullptr;
    delete manager;
    // The design goes last, because the panel windows destroyed above take their look from it.
    CDesktopDesignManager::Release();
}

int CDesktopManager::Show(int show)
{
    CDesktopTopContainer* top = m_impl->top();
    // Hiding needs neither a host nor a window and succeeds when there is nothing to hide.
    if (!show) {
        if (top->GetSafeHwnd())
            top->ShowWindow(SW_HIDE);
        return 1;
    }
    CWnd* host = m_impl->m_host;
    if (!host || !host->GetSafeHwnd())
        return 0;
    // The window is made on the first show, under the host of that moment. The size given here is
    // provisional, and without WS_VISIBLE nothing appears until ShowWindow below.
    if (!top->GetSafeHwnd()) {
        if (!top->Create(nullptr, L"DesktopTopContainer", WS_CHILD, RECT{0, 0, 100, 10}, host, desktopNextControlId()))
            return 0;
    }
    top->ShowWindow(SW_SHOW);
    // The container fills the host's client area. That rectangle starts at 0, 0, which is also how
    // a child's position is counted, so it can be passed on unchanged.
    RECT client;
    host->GetClientRect(&client);
    top->MoveWindow(&client, TRUE);
    return 1;
}

int CDesktopManager::IsVisible() const
{
    CDesktopTopContainer* top = m_impl->top();
    // IsWindowVisible also takes the parents into account, so the answer is 0 while the host is
    // hidden.
    return top->GetSafeHwnd() && top->IsWindowVisible() ? 1 : 0;
}

void CDesktopManager::Attach(CWnd* host)
{
    // Before the first Show only the host is remembered. An existing window moves to the new host
    // at once but keeps its size until Show fits it again.
    m_impl->m_host = host;
    CDesktopTopContainer* top = m_impl->top();
    if (top->GetSafeHwnd())
        top->SetParent(host && host->GetSafeHwnd() ? host : nullptr);
}

CWnd* CDesktopManager::Detach()
{
    CWnd* previous = m_impl->m_host;
    m_impl->m_host = nullptr;
    CDesktopTopContainer* top = m_impl->top();
    if (top->GetSafeHwnd()) {
        // Hidden before it loses its parent; a window set to a null parent belongs to the desktop
        // and would otherwise appear there.
        top->ShowWindow(SW_HIDE);
        top->SetParent(nullptr);
    }
    return previous;
}

void CDesktopManager::SetGroupName(const wchar_t* name)
{
    // The group applies to what is added or repeated afterwards, so a module sets it before its
    // add calls. A null or empty name keeps the current group.
    if (name && *name)
        m_impl->m_group = desktopNameHash(name);
}

int CDesktopManager::AddPage(const wchar_t* name, const wchar_t* pageText, const Sidedeck::tImage& image,
                             DesktopPageSelectedCallback selected)
{
    CDesktopPage* page = nullptr;
    // The root name is passed along because partOf resolves it to the top container first; a page
    // of that name could not be reached by path.
    if (!m_impl->m_pages->AddPage(name, m_impl->rootName(), m_impl->m_group, _PlacementInfo(), page) || !page)
        return 0;
    page->m_image = image;
    page->m_selected = selected;
    page->m_text = text(pageText);
    return 1;
}

int CDesktopManager::AddSubpage(const wchar_t* name, const wchar_t* pageName, const wchar_t* subText,
                                const Sidedeck::tImage& image, DesktopSubPageSelectedCallback selected)
{
    // The page has to exist already; an unknown page name gives 0 and adds nothing.
    CDesktopPage* page = m_impl->m_pages->FindItem(text(pageName).c_str());
    if (!page)
        return 0;
    CDesktopCollectionItem* item = nullptr;
    if (!page->m_subPages.Add(name, m_impl->m_group, _PlacementInfo(), nullptr, item) || !item)
        return 0;
    auto* sub = static_cast<CDesktopSubPage*>(item);
    sub->SetPlace(page->m_name);
    sub->m_image = image;
    sub->m_selected = selected;
    sub->m_text = text(subText);
    return 1;
}

int CDesktopManager::AddButton(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                               const wchar_t* caption, const wchar_t* tooltip, DesktopClickCallback click)
{
    CDesktopControl* c = m_impl->addControl(name, parentPath, placement, CDesktopControl::kButton);
    if (!c)
        return 0;
    // For controls the visible text is m_caption and the tooltip m_text, whereas pages and
    // sub-pages keep the text passed for them in m_text.
    c->m_caption = text(caption);
    c->m_text = text(tooltip);
    c->m_click = click ? std::function<void(const CString&)>(click) : nullptr;
    return 1;
}

int CDesktopManager::AddLabel(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                              const wchar_t* caption)
{
    CDesktopControl* c = m_impl->addControl(name, parentPath, placement, CDesktopControl::kLabel);
    if (!c)
        return 0;
    c->m_caption = text(caption);
    return 1;
}

int CDesktopManager::AddSeparator(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement)
{
    return m_impl->addControl(name, parentPath, placement, CDesktopControl::kSeparator) ? 1 : 0;
}

int CDesktopManager::AddRow(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement)
{
    return m_impl->addControl(name, parentPath, placement, CDesktopControl::kRow) ? 1 : 0;
}

int CDesktopManager::AddStaticWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                                  const DesktopCreatorFunction& creator)
{
    CDesktopControl* c = m_impl->addControl(name, parentPath, placement, CDesktopControl::kStatic);
    if (!c)
        return 0;
    // The creator is only stored here, not called, so adding works before the panel has any
    // window.
    c->m_creator = creator;
    return 1;
}

int CDesktopManager::AddStaticWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                                  DesktopCreatorCallback creator)
{
    return AddStaticWnd(name, parentPath, placement, creator ? DesktopCreatorFunction(creator) : DesktopCreatorFunction());
}

int CDesktopManager::AddExpandWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                                  const wchar_t* caption, const wchar_t* tooltip, DesktopClickCallback click,
                                  DesktopCreatorCallback creator, int state)
{
    CDesktopControl* c = m_impl->addControl(name, parentPath, placement, CDesktopControl::kExpand);
    if (!c)
        return 0;
    c->m_caption = text(caption);
    c->m_text = text(tooltip);
    c->m_click = click ? std::function<void(const CString&)>(click) : nullptr;
    c->m_creator = creator ? DesktopCreatorFunction(creator) : DesktopCreatorFunction();
    c->m_state = state;
    return 1;
}

int CDesktopManager::ModifyControl(const wchar_t* name, const wchar_t* caption, const wchar_t* tooltip, int height)
{
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    if (it == m_impl->m_controlMap.end())
        return 0;
    CDesktopControl* c = it->second;
    // Checked before the texts are touched, so a call refused for its height changes nothing at
    // all.
    if (!controlHeightAllowed(height))
        return 0;
    // Null and empty both mean "keep", so this call cannot clear a caption or tooltip. The new
    // text goes into the model only; no window is told here.
    if (caption && *caption)
        c->m_caption = caption;
    if (tooltip && *tooltip)
        c->m_text = tooltip;
    if (height) {
        c->m_height = height;
        // A button is resized directly. An expanding panel also holds its client window, so only
        // its header and arrow take the new height. For other windows the height is just stored.
        if (CWnd* w = c->GetWnd()) {
            if (dynamic_cast<CDesktopButton*>(w)) {
                desktopSetWindowHeight(w, height);
            } else if (auto* panel = dynamic_cast<CDesktopExpandWnd*>(w)) {
                desktopSetWindowHeight(&panel->headerButton(), height);
                desktopSetWindowHeight(&panel->arrowButton(), height);
            }
        }
    }
    return 1;
}

int CDesktopManager::CopyControl(const wchar_t* sourceName, const wchar_t* newName, const wchar_t* parentPath,
                                 const _PlacementInfo& placement)
{
    auto it = m_impl->m_controlMap.find(CString(text(sourceName)));
    if (it == m_impl->m_controlMap.end())
        return 0;
    CDesktopControl* source = it->second;
    // The copy is added with the source's kind, so a row gets a row object that can take the
    // buttons copied below.
    CDesktopControl* copy = m_impl->addControl(newName, parentPath, placement, source->m_kind);
    if (!copy)
        return 0;
    copy->m_module = source->m_module;
    copy->m_caption = source->m_caption;
    copy->m_text = source->m_text;
    // The source's height replaces the one from the placement, which addControl has stored and
    // which still had to be within range. The flags, in contrast, remain those of the placement.
    copy->m_height = source->m_height;
    copy->m_click = source->m_click;
    copy->m_creator = source->m_creator;
    copy->m_state = source->m_state;
    auto* sourceRow = source->m_kind == CDesktopControl::kRow ? dynamic_cast<CDesktopRow*>(source) : nullptr;
    auto* copyRow = sourceRow ? dynamic_cast<CDesktopRow*>(copy) : nullptr;
    if (copyRow) {
        for (int i = 0; i < sourceRow->m_buttons.GetCount(); ++i) {
            CDesktopRowButton* from = sourceRow->m_buttons.GetAt(i);
            CDesktopCollectionItem* item = nullptr;
            // The default placement appends at the end of the body, so the buttons keep their
            // order. They join the group that is current now, not the groups of the source.
            if (!copyRow->m_buttons.Add(from->m_name, m_impl->m_group, _PlacementInfo(), nullptr, item) || !item)
                continue;
            auto* to = static_cast<CDesktopRowButton*>(item);
            to->m_kind = CDesktopControl::kRowButton;
            to->m_module = from->m_module;
            to->m_caption = from->m_caption;
            to->m_text = from->m_text;
            to->m_click = from->m_click;
            // The weight travels as a whole percentage.
            const int percent = static_cast<int>(from->m_weight * 100);
            // The conversion cuts off the fraction instead of rounding: a weight of 0.335 becomes
            // 33 and arrives as 0.33.
            to->m_weight = percent / 100.0;
            // A resource id takes precedence, and the file is copied only when there is none. The
            // id belongs to the module copied above.
            if (from->m_bitmapId)
                to->m_bitmapId = from->m_bitmapId;
            else
                to->m_bitmapFile = from->m_bitmapFile;
        }
    }
    return 1;
}

int CDesktopManager::RepeatControl(const wchar_t* name)
{
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    if (it == m_impl->m_controlMap.end())
        return 0;
    // No second control is made; the existing one additionally joins the current group.
    it->second->AddGroup(m_impl->m_group);
    return 1;
}

int CDesktopManager::RemoveControl(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part)
{
    CDesktopControls* controls = m_impl->collectionOf(parentPath, part);
    const int index = controls ? controls->Find(name) : -1;
    if (index < 0)
        return 0;
    // The pointer is kept because unregisterName can change the collection. With an empty path the
    // collection is the pool itself and the control is already gone afterwards; removing by the
    // old index would then hit its neighbour.
    CDesktopCollectionItem* item = controls->ItemAt(index);
    m_impl->unregisterName(CString(text(name)));
    const int still = controls->IndexOf(item);
    if (still >= 0)
        controls->RemoveAt(still);
    return 1;
}

void CDesktopManager::RemoveAll(const wchar_t* groupName)
{
    // An empty name is passed on as group 0. The call covers the pages and the container's own
    // part; the pool is left alone.
    const UINT group = groupName && *groupName ? desktopNameHash(groupName) : 0;
    m_impl->m_pages->RemoveGroupFromAll(group);
    m_impl->top()->ownPart()->m_controls.RemoveGroupFromAll(group);
}

void CDesktopManager::RemoveControls(HINSTANCE module)
{
    // The collections are gathered first: three parts for each sub-page, each page's own part, the
    // container's and the pool. Only controls are removed below, not pages or sub-pages, so these
    // pointers stay valid.
    std::vector<CDesktopControls*> collections;
    CDesktopPages& pages = *m_impl->m_pages;
    for (int p = 0; p < pages.GetCount(); ++p) {
        CDesktopPage* page = pages.GetAt(p);
        for (int s = 0; s < page->m_subPages.GetCount(); ++s)
            for (int i = 0; i < 3; ++i)
                collections.push_back(&page->m_subPages.GetAt(s)->GetPart(i)->m_controls);
        collections.push_back(&page->m_part->m_controls);
    }
    collections.push_back(&m_impl->top()->ownPart()->m_controls);
    collections.push_back(m_impl->m_pool.get());
    Sidedeck::forgetControlBitmaps(module);
    for (CDesktopControls* controls : collections) {
        // Going backwards, a removal does not shift the controls still to be visited. In the pool
        // one step can take out two, the one unregisterName finds by name and c itself, hence the
        // check of the index against the current count.
        for (int i = controls->GetCount() - 1; i >= 0; --i) {
            if (i >= controls->GetCount())
                continue;
            CDesktopControl* c = controls->GetAt(i);
            if (c->m_module != module)
                continue;
            // A copy, because the control that holds the name may be destroyed inside the call.
            const CString name = c->m_name;
            m_impl->unregisterName(name);
            const int still = controls->IndexOf(c);
            if (still >= 0)
                controls->RemoveAt(still);
        }
    }
}

int CDesktopManager::ControlExists(const wchar_t* name)
{
    // Only controls are looked up; the name of a page or sub-page gives 0 unless a control shares
    // it.
    return m_impl->m_controlMap.count(CString(text(name))) ? 1 : 0;
}

int CDesktopManager::ShowControls(int show, const wchar_t* parentPath, const wchar_t* groupName, Sidedeck::EPart part)
{
    CDesktopPart* p = m_impl->partOf(parentPath, part);
    if (!p)
        return 0;
    p->ShowControlsOfGroup(show, desktopNameHash(groupName));
    return 1;
}

void CDesktopManager::SortControls(const wchar_t* order, const wchar_t* parentPath, Sidedeck::EPart part)
{
    CDesktopPart* p = m_impl->partOf(parentPath, part);
    if (!p)
        return;
    // Named controls move to the front in the order given and the rest keep their order behind
    // them. With a, b, c, d and the list "d;b", d moves to place 0, giving d, a, b, c, then b to
    // place 1, giving d, b, a, c.
    const CString list = text(order);
    int next = 0;
    int start = 0;
    while (start >= 0) {
        const CString name = list.Tokenize(L";", start);
        // Once the list is used up, Tokenize returns an empty name and sets start to -1. Both are
        // tested, so that a name delivered together with the end is still handled.
        if (start < 0 && name.IsEmpty())
            break;
        const UINT hash = desktopNameHash(name);
        // The search starts behind the controls already placed, so those do not move again. A name
        // that is not found leaves next unchanged and takes up no place.
        for (int i = next; i < p->m_controls.GetCount(); ++i) {
            if (p->m_controls.ItemAt(i)->m_nameHash == hash) {
                p->m_controls.MoveItem(i, next);
                ++next;
                break;
            }
        }
    }
    p->Refresh();
}

void CDesktopManager::SetVisible(const wchar_t* name, int visible)
{
    const std::wstring n = text(name);
    // A control wins over a page of the same name, and a page over a sub-page path. Only the flag
    // is set here; no window is refreshed.
    auto it = m_impl->m_controlMap.find(CString(n));
    if (it != m_impl->m_controlMap.end()) {
        it->second->m_visible = visible;
        return;
    }
    if (CDesktopPage* page = m_impl->m_pages->FindItem(n.c_str())) {
        page->m_visible = visible;
        return;
    }
    // Unlike the other path lookups here, this one accepts a forward slash as well, and the first
    // of either kind separates page and sub-page.
    const std::size_t slash = n.find_first_of(L"\\/");
    if (slash == std::wstring::npos)
        return;
    if (CDesktopPage* page = m_impl->m_pages->FindItem(n.substr(0, slash).c_str()))
        if (CDesktopSubPage* sub = page->m_subPages.FindItem(n.substr(slash + 1).c_str()))
            sub->m_visible = visible;
}

int CDesktopManager::Select(const wchar_t* path)
{
    CDesktopPages& pages = *m_impl->m_pages;
    // An empty path changes no selection. It repeats the "selected" callbacks for the page now
    // visible and its current sub-page, and answers 1 even if no page is visible.
    if (!path || !*path) {
        for (int i = 0; i < pages.GetCount(); ++i) {
            CDesktopPage* page = pages.GetAt(i);
            if (!page->GetWnd() || !page->GetWnd()->IsWindowVisible())
                continue;
            if (page->m_selected)
                page->m_selected(page->m_name, 1);
            if (CDesktopSubPage* sub = page->CurrentSubPage())
                if (sub->m_selected)
                    sub->m_selected(page->m_name, sub->m_name, 1);
            break;
        }
        return 1;
    }
    CString pageName, subName;
    if (!splitNormalised(path, pageName, subName))
        return 0;
    const int pageIndex = pages.Find(pageName);
    // An unknown page has a negative index; the check below counts on GetAt answering null for it.
    CDesktopPage* page = pages.GetAt(pageIndex);
    if (!page || !page->m_visible || !pages.GetWnd())
        return 0;
    // SendMessage returns only when the tab has been switched, so the page's window is looked at
    // after the change. The sub-page is then selected by a second message to that window.
    if (!pages.GetWnd()->SendMessage(WM_DESKTOP_SELECT, static_cast<WPARAM>(pageIndex), 0))
        return 0;
    if (subName.IsEmpty())
        return 1;
    const int subIndex = page->m_subPages.Find(subName);
    if (subIndex < 0 || !page->GetWnd())
        return 0;
    return static_cast<int>(page->GetWnd()->SendMessage(WM_DESKTOP_SELECT, static_cast<WPARAM>(subIndex), 0));
}

int CDesktopManager::EnsureVisible(const wchar_t* name, const wchar_t* path, Sidedeck::EPart part)
{
    // The page is brought up first, since the part needs a window to scroll in. An empty path
    // passes Select but names no part, so the call still ends with 0.
    if (!Select(path))
        return 0;
    CDesktopPart* p = m_impl->partOf(path, part);
    auto* partWnd = p ? dynamic_cast<CDesktopPartWnd*>(p->GetWnd()) : nullptr;
    if (!partWnd)
        return 0;
    if (!partWnd->EnsureVisible(name))
        return 0;
    CDesktopControl* c = p->m_controls.FindItem(name);
    if (!c)
        return 0;
    if (c->m_kind == CDesktopControl::kExpand)
        if (auto* panel = dynamic_cast<CDesktopExpandWnd*>(c->GetWnd()))
            if (CWnd* client = panel->clientWindow()) {
                RECT own, inner;
                panel->GetWindowRect(&own);
                client->GetWindowRect(&inner);
                // When the client is wider than the panel showing it, the cursor is put at the
                // panel's centre. A panel from 100 to 300 with a client 260 wide gives 200 < 260,
                // so the cursor goes to x = 200.
                if (own.right - own.left < inner.right - inner.left)
                    ::SetCursorPos((own.left + own.right) / 2, (own.top + own.bottom) / 2);
            }
    return 1;
}

void CDesktopManager::DoRefresh(const wchar_t* path)
{
    CDesktopTopContainer* top = m_impl->top();
    if (!top->GetSafeHwnd())
        return;
    CDesktopPages& pages = *m_impl->m_pages;
    // Without pages there is nothing a path could name, so only the container is refreshed,
    // whatever the path says.
    if (pages.GetCount() == 0) {
        top->SendMessage(WM_DESKTOP_REFRESH, 0, 0);
        return;
    }
    CString pageName, subName;
    const bool named = splitNormalised(path, pageName, subName);
    // For the whole panel the container's own part comes first, then the container itself, then
    // the pages one by one.
    if (!named) {
        top->ownPart()->Refresh();
        top->SendMessage(WM_DESKTOP_REFRESH, 0, 0);
        for (int i = 0; i < pages.GetCount(); ++i)
            pages.GetAt(i)->Refresh();
        return;
    }
    // The root name has to be tested before the page lookup, as it stands for the container's own
    // part and not for a page.
    if (subName.IsEmpty() && pageName == m_impl->rootName()) {
        top->ownPart()->Refresh();
        return;
    }
    CDesktopPage* page = pages.FindItem(pageName);
    if (!page)
        return;
    if (subName.IsEmpty()) {
        page->Refresh();
        return;
    }
    if (CDesktopSubPage* sub = page->m_subPages.FindItem(subName))
        sub->Refresh();
}

void CDesktopManager::DoUpdateData()
{
    CDesktopPages& pages = *m_impl->m_pages;
    for (int i = 0; i < pages.GetCount(); ++i) {
        CDesktopPage* page = pages.GetAt(i);
        // Only the page on screen exchanges its data: its current sub-page first, then its own
        // part. The container's own part follows after the loop, even when no page is visible.
        if (!page->GetWnd() || !page->GetWnd()->IsWindowVisible())
            continue;
        if (CDesktopSubPage* sub = page->CurrentSubPage())
            sub->UpdateData();
        page->m_part->UpdateData();
        break;
    }
    m_impl->top()->ownPart()->UpdateData();
}

CWnd* CDesktopManager::GetControlWindow(const wchar_t* name)
{
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    return it == m_impl->m_controlMap.end() ? nullptr : it->second->GetWnd();
}

CWnd* CDesktopManager::GetControlWindow(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part,
                                        const wchar_t* rowName)
{
    // The map only tells whether the name is known. The window comes from the collection the path
    // names, so controls of one name in different places can be told apart.
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    if (it == m_impl->m_controlMap.end())
        return nullptr;
    CDesktopControls* controls = m_impl->collectionOf(parentPath, part);
    if (!controls)
        return nullptr;
    if (rowName && *rowName) {
        // If no row of that name is in the collection, the answer falls back to the window of the
        // control in the map.
        auto* row = dynamic_cast<CDesktopRow*>(controls->FindItem(rowName));
        if (!row)
            return it->second->GetWnd();
        CDesktopRowButton* button = row->m_buttons.FindItem(name);
        return button ? button->GetWnd() : nullptr;
    }
    CDesktopControl* c = controls->FindItem(name);
    return c ? c->GetWnd() : nullptr;
}

CWnd* CDesktopManager::GetControlClient(const wchar_t* name)
{
    CWnd* w = GetControlWindow(name);
    // For an expanding panel the caller gets the window inside it, not the frame with header and
    // arrow. Other windows are returned as they are.
    if (auto* panel = dynamic_cast<CDesktopExpandWnd*>(w))
        return panel->clientWindow();
    return w;
}

CWnd* CDesktopManager::GetControlClient(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part)
{
    CWnd* w = GetControlWindow(name, parentPath, part, nullptr);
    if (auto* panel = dynamic_cast<CDesktopExpandWnd*>(w))
        return panel->clientWindow();
    return w;
}

int CDesktopManager::GetExpandWndSavedState(const wchar_t* name, int& state) const
{
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    if (it == m_impl->m_controlMap.end() || it->second->m_kind != CDesktopControl::kExpand)
        return 0;
    // The panel's window supplies the registry key, so a saved state can be read only while that
    // window exists.
    auto* panel = dynamic_cast<CDesktopExpandWnd*>(it->second->GetWnd());
    if (!panel || designStr(Design::StateRegistryKey).IsEmpty())
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, panel->stateKey(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    // The buffer holds four bytes. A longer value makes the query fail, and the call then answers
    // 0. state is written only on success, so a default set by the caller survives a failure.
    DWORD size = sizeof(value);
    DWORD type = 0;
    const LONG read = RegQueryValueExW(key, it->second->m_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return 0;
    state = static_cast<int>(value);
    return 1;
}

int CDesktopManager::SetControlBitmap(const wchar_t* name, const Sidedeck::tImage& image)
{
    auto it = m_impl->m_controlMap.find(CString(text(name)));
    if (it == m_impl->m_controlMap.end())
        return 0;
    Sidedeck::tImage kept;
    // Setting the same picture again ends here without loading it or repainting. Both file names
    // are normalised first, so two spellings of one path count as equal.
    if (Sidedeck::controlBitmap(CString(text(name)), kept) && kept.resourceId == image.resourceId &&
        CDirPath(kept.file.str()).Normalize().str() == CDirPath(image.file.str()).Normalize().str() &&
        kept.flags == image.flags)
        return 1;
    // Kept before the window is looked at, so the picture is not lost when the control has no
    // window yet; that case also counts as success.
    Sidedeck::setControlBitmap(CString(text(name)), image);
    CWnd* w = it->second->GetWnd();
    if (!w)
        return 1;
    if (auto* button = dynamic_cast<CDesktopButton*>(w)) {
        Sidedeck::SetBitmap(button, image);
    } else if (auto* panel = dynamic_cast<CDesktopExpandWnd*>(w)) {
        Sidedeck::SetBitmap(&panel->headerButton(), image);
    } else {
        // Other kinds of window cannot show a picture. The answer is 0, although the picture has
        // been kept under the name.
        return 0;
    }
    w->Invalidate();
    return 1;
}

int CDesktopManager::SetControlBitmap(const wchar_t* name, UINT resourceId, const wchar_t* file, UINT flags)
{
    Sidedeck::tImage image;
    image.resourceId = resourceId;
    // The resource module is the one current at the time of the call, so a module has to make its
    // own resources current before it passes an id.
    image.module = AfxGetResourceHandle();
    image.file = text(file);
    image.flags = flags;
    return SetControlBitmap(name, image);
}
