#include "kernel/a_cmdline.h"

#include "kernel/a_application.h"
#include "util/a_log.h"

// The kernel is linked without the application frame, whose type information the
// undefined-behaviour checker's dynamic-type test of the call would need; only an inline accessor
// of the object is read.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
aCmdLine::aCmdLine(const aApplication* application)
{
    if (!application) {
        a_log("aCmdLine. Error, aApplication object not created!");
        m_tokens.emplace_back("invalid");
        return;
    }
    m_tokens = Split(application->GetCmdLine());
}

const std::string& aCmdLine::GetToken(int32_t index) const
{
    static const std::string empty;
    if (index < 0 || index >= GetCount())
        return empty;
    return m_tokens[static_cast<size_t>(index)];
}

std::vector<std::string> aCmdLine::Split(const std::string& text)
{
    std::vector<std::string> tokens { "invalid" };
    const size_t length = text.size();
    size_t pos = 0;
    while (tokens.size() < static_cast<size_t>(kMaxTokens) && pos < length) {
        // Only blanks and tabs are skipped: a CR LF pair between words leaves an empty token, and
        // trailing blanks after the last separator leave one too.
        while (pos < length && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        if (pos < length && text[pos] == '"') {
            const size_t closing = text.find('"', pos + 1);
            if (closing != std::string::npos) {
                tokens.push_back(text.substr(pos + 1, closing - pos - 1));
                pos = closing + 1;
                continue;
            }
            // An opening quote without a closing one is dropped; its text reads as a plain token.
            ++pos;
        }
        const size_t separator = text.find_first_of(" \r\n\t", pos);
        if (separator == std::string::npos) {
            tokens.push_back(pos < length ? text.substr(pos) : std::string());
            break;
        }
        tokens.push_back(text.substr(pos, separator - pos));
        pos = separator + 1;
    }
    return tokens;
}
