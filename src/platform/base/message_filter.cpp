/*
 * No put area is set, so each character written arrives at overflow, which holds back a 0xC2 byte
 * until the next one shows whether the two make a C1 control.
 */
#include "platform/base/message_filter.h"

CMessageFilter::int_type CMessageFilter::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const auto by = static_cast<unsigned char>(traits_type::to_char_type(ch));
    if (m_bLead) {
        m_bLead = false;
        // C2 85 comes out as a single "?"; for C2 A9 the held C2 goes out first, then A9 below.
        if (by >= 0x80 && by <= 0x9F) return Put('?') ? ch : traits_type::eof();
        if (!Put('\xC2')) return traits_type::eof();
    }
    if (by == 0xC2) {
        m_bLead = true;
        return ch;
    }
    const bool bControl = (by < 0x20 && by != '\n') || by == 0x7F;
    return Put(bControl ? '?' : static_cast<char>(by)) ? ch : traits_type::eof();
}

int CMessageFilter::sync() {
    Flush();
    return m_pTarget->pubsync();
}

int RunWithMessageFilter(std::ostream& err, const std::function<int(std::ostream& messages)>& command) {
    CMessageFilter filter(err.rdbuf());
    std::ostream messages(&filter);
    const int status = command(messages);
    messages.flush();
    return status;
}

void CMessageFilter::Flush() {
    if (m_bLead) Put('\xC2');
    m_bLead = false;
}
