/*
 * Runs an XSLT stylesheet over a document while limiting what it may read, write and spend.
 * transform() checks the imports first, lets libxslt compile the stylesheet, and applies it with a
 * Guard (read root, collected errors) and a Budget (limits, amounts spent). While it runs, the
 * libraries call back into this code: the security callbacks find the Guard through the context's
 * _private, countNode and boundedString find the Budget through runningBudget. Afterwards the
 * budget is judged before the errors, and only a tree that passes both is handed to `finish` and
 * serialised.
 */
#include "platform/xslt.h"

#include <libexslt/exslt.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxml/uri.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstdarg>
#include <mutex>

namespace platform::xml {

namespace {

const char* const XsltNamespace = "http://www.w3.org/1999/XSL/Transform";

// Lives on the stack of transform(), declared before the transform context that points to it, so
// it outlives that context.
struct Guard {
  QString root;        // canonical, with a trailing "/"
  QStringList errors;  // every error libxslt reported for this transform
};

// The canonical path of `path`; for a file that does not exist, its cleaned absolute path
// below its folder's canonical path.
QString resolved(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

// Links are followed before the comparison, so a link below the root that leads elsewhere is
// refused. The root's trailing slash keeps "/srv/pages-old" from passing as below "/srv/pages". An
// empty root lets nothing through.
bool isBelow(const QString& path, const QString& root) { return !root.isEmpty() && resolved(path).startsWith(root); }

// The local path a URI reference names, or empty when it names anything but a local file.
QString localPath(const xmlChar* uriText) {
  std::unique_ptr<xmlURI, decltype(&xmlFreeURI)> uri(xmlParseURI(reinterpret_cast<const char*>(uriText)), xmlFreeURI);
  if (!uri || !uri->path) return {};
  // A reference without a scheme passes as a path; another scheme, or a file reference naming
  // another host, gives the empty string, which checkImports refuses.
  if (uri->scheme && qstrcmp(uri->scheme, "file") != 0) return {};
  if (uri->server && uri->server[0] && qstrcmp(uri->server, "localhost") != 0) return {};
  return QFile::decodeName(uri->path);
}

// Called by libxslt in printf style. A message longer than the buffer is cut at 1023 bytes. One
// entry in `errors` is enough for transform() to fail, even when a result tree was built.
void collectError(void* context, const char* message, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, message);
  vsnprintf(buffer, sizeof buffer, message, args);
  va_end(args);
  static_cast<Guard*>(context)->errors << QString::fromUtf8(buffer).trimmed();
}

// Returning 0 refuses the access; the recorded error then makes the whole transform fail rather
// than go on without the file.
int forbid(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value) {
  if (ctxt && ctxt->_private)
    static_cast<Guard*>(ctxt->_private)->errors << QStringLiteral("Access refused: %1").arg(QString::fromUtf8(value));
  return 0;
}

// The check at run time, for files the running transform opens; checkImports covers those read
// while the stylesheet is compiled. Without a Guard there is no root to compare with, so the
// answer is no.
int readBelowRoot(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value) {
  auto* guard = ctxt ? static_cast<Guard*>(ctxt->_private) : nullptr;
  if (guard && value && isBelow(QFile::decodeName(value), guard->root)) return 1;
  if (guard) guard->errors << QStringLiteral("Reading refused: %1").arg(QString::fromUtf8(value ? value : ""));
  return 0;
}

// The stylesheets a stylesheet imports or includes are parsed by libxslt itself, before any
// transform context exists; so every one of them is checked here first, recursively: it
// must lie below the root and load as an untrusted document does (no document type).
bool checkImports(xmlDoc* doc, xmlNode* node, const QString& root, QSet<QString>& seen, int depth, QString& error) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const bool reference = n->ns && xmlStrEqual(n->ns->href, reinterpret_cast<const xmlChar*>(XsltNamespace)) &&
                           (xmlStrEqual(n->name, BAD_CAST "import") || xmlStrEqual(n->name, BAD_CAST "include"));
    if (reference) {
      Ptr<xmlChar> href(xmlGetNoNsProp(n, BAD_CAST "href"));
      // A relative href counts from the document that holds it, whose address loadUntrusted
      // recorded: "../common/a.xsl" in "/srv/x/pages/p.xsl" means "/srv/x/common/a.xsl".
      Ptr<xmlChar> base(xmlNodeGetBase(doc, n));
      Ptr<xmlChar> uri(href ? xmlBuildURI(href.get(), base.get()) : nullptr);
      const QString path = uri ? localPath(uri.get()) : QString();
      if (path.isEmpty() || !isBelow(path, root)) {
        error = QStringLiteral("Reading refused: %1").arg(fromXml(href.get()));
        return false;
      }
      // The main stylesheet is checked at depth 0 and the k-th file of a chain at depth k, so a
      // chain of 17 files below it passes and the reference to an 18th is refused.
      if (depth > 16) {
        error = QStringLiteral("Stylesheets nested too deeply: %1").arg(path);
        return false;
      }
      const QString key = resolved(path);
      if (seen.contains(key)) continue;
      // Entered under its canonical path and before it is loaded, so files that import each other
      // end the recursion, and a file reached by two spellings is parsed once here.
      seen.insert(key);
      LoadError loadError;
      Ptr<xmlDoc> imported = loadUntrusted(path, &loadError);
      if (!imported) {
        error = QStringLiteral("%1: %2").arg(path, loadError.reason);
        return false;
      }
      if (!checkImports(imported.get(), xmlDocGetRootElement(imported.get()), root, seen, depth + 1, error))
        return false;
    }
    // Same depth, since it counts nested files and not nested elements.
    if (!checkImports(doc, n->children, root, seen, depth, error)) return false;
  }
  return true;
}

// What the running transform has spent, checked as it makes nodes and strings; a transform
// over its limits is stopped (libxslt checks the stopped state between instructions).
struct Budget {
  xsltTransformContextPtr context = nullptr;
  TransformLimits limits;
  QElapsedTimer clock;
  qint64 nodes = 0;
  qint64 bytes = 0;
  // The first limit passed; empty while the transform is within its limits.
  QString exceeded;

  void stop(const QString& why) {
    // One node can pass several limits at once, and later nodes may still arrive before libxslt
    // stops; the first reason is kept.
    if (exceeded.isEmpty()) exceeded = why;
    if (context) context->state = XSLT_STATE_STOPPED;
  }
  void checkTime() {
    // Divided as a floating-point number for the message, so a limit of 1500 ms reads as 1.5
    // seconds.
    if (clock.elapsed() > limits.milliseconds)
      stop(QStringLiteral("it ran longer than %1 seconds").arg(limits.milliseconds / 1000.0));
  }
  void addBytes(qint64 size) {
    bytes += size;
    if (bytes > limits.outputBytes)
      stop(QStringLiteral("it made more than %1 MB of text").arg(limits.outputBytes >> 20));
  }
};
// The node callback receives the node and nothing else, so the budget has to be found through a
// variable; being per thread, it keeps transforms on different threads from charging each other.
thread_local Budget* runningBudget = nullptr;

// Every node libxml2 makes while a transform runs passes here (the result tree, copies and
// temporary trees alike).
void countNode(xmlNodePtr node) {
  Budget* budget = runningBudget;
  if (!budget || !node) return;
  if (++budget->nodes > budget->limits.nodes)
    budget->stop(QStringLiteral("it made more than %1 nodes").arg(budget->limits.nodes));
  if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
    budget->addBytes(xmlStrlen(node->content));
  // The clock is read at every 256th node (256, 512 and so on), which keeps the cost per node low.
  if ((budget->nodes & 255) == 0) budget->checkTime();
}

// The functions that make a string longer than their arguments: each is called through
// boundedString, which checks the result's length and the time.
struct Growing {
  const char* uri;  // nullptr for the core function library
  const char* name;
  // Null for the extension functions until installBoundedStrings has looked them up.
  xmlXPathFunction original;
};
Growing growing[] = {
    {nullptr, "concat", xmlXPathConcatFunction},
    {"http://exslt.org/strings", "concat", nullptr},
    {"http://exslt.org/strings", "padding", nullptr},
    {"http://exslt.org/strings", "replace", nullptr},
    {"http://exslt.org/strings", "align", nullptr},
};

void boundedString(xmlXPathParserContextPtr ctxt, int nargs) {
  const xmlChar* name = ctxt->context->function;
  const xmlChar* uri = ctxt->context->functionURI;
  for (const Growing& g : growing) {
    // One C function stands in for all the entries, so the name and namespace of the call select
    // the original. For the core "concat" both URIs are null, which xmlStrEqual takes as equal.
    if (!g.original || !xmlStrEqual(name, BAD_CAST g.name) || !xmlStrEqual(uri, BAD_CAST g.uri)) continue;
    g.original(ctxt, nargs);
    Budget* budget = runningBudget;
    if (budget && ctxt->error == XPATH_EXPRESSION_OK && ctxt->value && ctxt->value->type == XPATH_STRING) {
      budget->addBytes(xmlStrlen(ctxt->value->stringval));
      budget->checkTime();
      // The stopped state takes effect between instructions; the XPath error also ends the
      // expression under way, so nested calls cannot go on doubling a string.
      if (!budget->exceeded.isEmpty()) xmlXPathSetError(ctxt, XPATH_MEMORY_ERROR);
    }
    return;
  }
  xmlXPathSetError(ctxt, XPATH_UNKNOWN_FUNC_ERROR);
}

void installBoundedStrings(xsltTransformContextPtr context) {
  for (Growing& g : growing) {
    if (!g.uri) {
      // The core function is replaced in this context's table.
      xmlXPathRegisterFunc(context->xpathCtxt, BAD_CAST g.name, nullptr);
      // Registering adds an entry and does not replace one of the same name, hence the removal
      // just before.
      xmlXPathRegisterFunc(context->xpathCtxt, BAD_CAST g.name, boundedString);
      continue;
    }
    // Finds the function only after exsltRegisterAll has run, which transform() does at its start.
    if (!g.original) g.original = xsltExtModuleFunctionLookup(BAD_CAST g.name, BAD_CAST g.uri);
    if (g.original) xsltRegisterExtFunction(context, BAD_CAST g.name, BAD_CAST g.uri, boundedString);
  }
}

// Installs the budget for the time of one transform.
class BudgetScope {
 public:
  // Remembers the budget and the callback that were in place, so that a transform started within
  // another hands them back. The clock starts here, so checking and compiling the stylesheet is
  // not charged.
  explicit BudgetScope(Budget& budget) : previous_(runningBudget) {
    runningBudget = &budget;
    previousRegister_ = xmlRegisterNodeDefault(countNode);
    budget.clock.start();
  }
  ~BudgetScope() {
    xmlRegisterNodeDefault(previousRegister_);
    runningBudget = previous_;
  }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  Budget* previous_;
  xmlRegisterNodeFunc previousRegister_;
};

struct SecurityFree {
  void operator()(xsltSecurityPrefs* p) const { xsltFreeSecurityPrefs(p); }
  void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
  void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};

}  // namespace

// Takes over the stylesheet, while `data` stays the caller's. `ok` is set only at the very end;
// the earlier returns leave an error text.
TransformResult transform(Ptr<xmlDoc> stylesheet, xmlDoc* data, const QString& readRoot,
                          const std::function<void(xmlDoc*)>& finish, const TransformLimits& limits) {
  static std::once_flag exslt;
  std::call_once(exslt, [] { exsltRegisterAll(); });

  TransformResult result;
  if (!stylesheet || !data) {
    result.error = QStringLiteral("No stylesheet or no document");
    return result;
  }
  Guard guard;
  const QString root = QFileInfo(readRoot).canonicalFilePath();
  // A root that does not exist has no canonical path. It must stay empty, which refuses every
  // file; with the slash added it would be "/" and admit them all.
  guard.root = root.isEmpty() ? QString() : root + u'/';

  QSet<QString> seen;
  if (!checkImports(stylesheet.get(), xmlDocGetRootElement(stylesheet.get()), guard.root, seen, 0, result.error))
    return result;

  std::unique_ptr<xsltStylesheet, SecurityFree> style(xsltParseStylesheetDoc(stylesheet.get()));
  // On failure the document still belongs to `stylesheet`, which frees it; that is why it is
  // released only below.
  if (!style) {
    result.error = QStringLiteral("The stylesheet is not valid XSLT");
    return result;
  }
  stylesheet.release();  // the stylesheet owns its document now
  // libxslt can return a stylesheet although it counted errors in it.
  if (style->errors > 0) {
    result.error = QStringLiteral("The stylesheet is not valid XSLT");
    return result;
  }
  // Pages are always UTF-8, whatever the stylesheet asks for.
  xmlFree(style->encoding);
  // Allocated by libxml2, because xsltFreeStylesheet frees it with xmlFree.
  style->encoding = xmlStrdup(BAD_CAST "UTF-8");

  // Declared before the context, as the stylesheet is, because the context points to both and must
  // be freed first.
  std::unique_ptr<xsltSecurityPrefs, SecurityFree> prefs(xsltNewSecurityPrefs());
  std::unique_ptr<xsltTransformContext, SecurityFree> context(xsltNewTransformContext(style.get(), data));
  if (!prefs || !context) {
    result.error = QStringLiteral("Out of memory");
    return result;
  }
  xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, forbid);
  xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, forbid);
  xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, forbid);
  xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, forbid);
  xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_FILE, readBelowRoot);
  if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) {
    result.error = QStringLiteral("The transform could not be secured");
    return result;
  }
  // Set before the transform runs: without it the callbacks would refuse every file and record no
  // reason.
  context->_private = &guard;
  xsltSetTransformErrorFunc(context.get(), &guard, collectError);
  // Documents read by document(): no network, no DTD, no entity substitution.
  xsltSetCtxtParseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

  Budget budget;
  budget.context = context.get();
  budget.limits = limits;
  // XSLT instructions and XPath operations are counted apart, so the limit is set for each.
  context->opLimit = limits.operations;
  context->xpathCtxt->opLimit = limits.operations;
  installBoundedStrings(context.get());
  Ptr<xmlDoc> output;
  {
    BudgetScope scope(budget);
    output.reset(xsltApplyStylesheetUser(style.get(), data, nullptr, nullptr, nullptr, context.get()));
    // countNode looks at the clock only now and then; this catches a slow run that made few nodes.
    budget.checkTime();
  }
  // libxslt and libxml2 enforce the step limit themselves and do not fill in `exceeded`, so the
  // counters are compared here.
  if (budget.exceeded.isEmpty() &&
      (context->opCount >= limits.operations || context->xpathCtxt->opCount >= limits.operations))
    budget.exceeded = QStringLiteral("it took more than %1 steps").arg(limits.operations);
  // Comes before the general failure test: a stopped transform usually leaves errors as well,
  // which would hide the real reason.
  if (!budget.exceeded.isEmpty()) {
    result.exceeded = true;
    result.error = QStringLiteral("The transform was stopped: %1, far more than any page needs (the stylesheet's "
                                  "output grows without bound).")
                       .arg(budget.exceeded);
    return result;
  }
  if (!output || !guard.errors.isEmpty() || context->state != XSLT_STATE_OK) {
    result.error = guard.errors.isEmpty() ? QStringLiteral("The transform failed") : guard.errors.join(u'\n');
    return result;
  }
  // Runs after the BudgetScope has ended, so nodes made by `finish` are not counted; the size
  // check below still covers what they add to the text.
  if (finish) finish(output.get());
  xmlChar* text = nullptr;
  int size = 0;
  if (xsltSaveResultToString(&text, &size, output.get(), style.get()) != 0) {
    result.error = QStringLiteral("The result could not be serialised");
    return result;
  }
  // The budget counted text as it was made; tags and escapes are added by serialising, so the
  // final size is measured again.
  if (size > limits.outputBytes) {
    xmlFree(text);
    result.exceeded = true;
    result.error = QStringLiteral("The transform was stopped: its result is larger than %1 MB, far more than any "
                                  "page needs.")
                       .arg(limits.outputBytes >> 20);
    return result;
  }
  // Copied, because the buffer is libxml2's and must go back through xmlFree.
  result.output = QByteArray(reinterpret_cast<const char*>(text), size);
  xmlFree(text);
  result.ok = true;
  return result;
}

}  // namespace platform::xml
