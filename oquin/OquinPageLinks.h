#pragma once
// The links of a rendered page. Tag values reach the page only as text, but a template may
// put one into a link (a user web link, a picture's address); such an address may only lead
// to a web page (http, https) or to a file inside the renderer's own folders (the plug-in
// folder with its templates, the working and the page folder). Any other address
// ("javascript:", "data:", a file elsewhere) is taken off the page.

#include <QString>
#include <QStringList>

#include "platform/xml.h"

struct TOquinLinkRules {
  QString TemplateFolder;  // what "~templatedir~" in an address stands for, with a trailing "/"
  QString PageFolder;      // the folder of the page: relative addresses resolve against it
  QStringList Folders;     // the folders a file address may lead into
};

// Whether a page may keep the address (after "~templatedir~" is replaced).
bool IsAllowedPageLink(const QString& Address, const TOquinLinkRules& Rules);

// Every address attribute of the page (href, src and the like) with "~templatedir~"
// replaced; one that is not allowed is removed.
void RestrictPageLinks(xmlDoc* Page, const TOquinLinkRules& Rules);
