#pragma once
// The news window: shows the game site's news document, fetched again only when its address
// has changed or the cached copy is gone.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/richedit.h"
#include "ui/stdctrls.h"

#include <memory>

class TForm2 : public TForm {
public:
    TForm2();

    TPanel* Panel1;
    TRichEdit* RichEdit1;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void NMHTTP1Success(TObject* Sender);
    void NMHTTP1Failure(TObject* Sender);
    void NMHTTP1ConnectionFailed(TObject* Sender);
    void NMHTTP1InvalidHost(TObject* Sender);

private:
    void CreateComponents();
    // The failure behaviour: the message, the half-received body gone, the window hidden.
    void FetchFailed(const String& message);
    // Shows the cached document within the reader's bounds, with a line under it when some of
    // it was left out. The same for a document just fetched and one shown again from the cache.
    void LoadNews();
    // Set while a fetch runs; its outcome handler marks it.
    bool* outcomeSeen_ = nullptr;
    void MarkOutcome();
};

// The cached news document and the file a new one is received into before it replaces it. The
// file fetcher receives a picture into its name up to the first "." plus ".tmp" ("default.gif"
// into "default.tmp"), and both can run at the first login: a name with a second dot is never
// one of the fetcher's.
constexpr const char* kNewsFile = "default.rtf";
constexpr const char* kNewsTempFile = "default.rtf.tmp";
// The largest news document taken, fetched or read from the cache; far above any real one.
constexpr size_t kNewsMaxBytes = 16 * 1024 * 1024;
// The line under a document that was too long to be shown whole.
constexpr const char* kNewsCutLine = "(The rest of the news is too long to show here and was left out.)";

extern TForm2* Form2;
