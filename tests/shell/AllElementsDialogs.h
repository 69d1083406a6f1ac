#pragma once
// The processing kind dialog answered "all elements, the whole processing"; smoothing and ranges
// asked nothing. Shared by the shell's window tests that start processing with F9.
#include "processing/windows/ProtocolDialogs.h"

#include <QPushButton>

#include <string>

namespace ketra::testing {

class AllElements : public processing::ProtocolDialogs {
public:
    bool Vid_Obrabotki(const std::string& path, const protocol::ProtocolRecord& record,
                       processing::ProcessingChoice& choice) override {
        processing::ProcessingKindDialog d(path, record);
        d.setKind(3);
        if (!d.okButton()->isEnabled()) return false;
        choice = d.choice();
        return true;
    }
    void Sglagivanie(const std::string&, protocol::ProtocolRecord&) override {}
    void VDiap(const std::string&, protocol::ProtocolRecord&) override {}
};

} // namespace ketra::testing
