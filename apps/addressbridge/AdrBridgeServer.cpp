/*
 * Carries out one bridge request per call to handle, against a single address object that lives
 * from one request to the next. decodeRequest turns the block into a request, its kind selects the
 * branch, and the answer goes into the same block. The create command has to come before those
 * that work on the address; without the object they change nothing but are still acknowledged. The
 * returned outcome tells the serving loop whether to signal the caller or to end.
 */
#include "AdrBridgeServer.h"

#include "CNvkAdress.h"

namespace {

using adrbridge::RequestKind;

using Getter = CString (CNvkAdress::*)();
using Setter = void (CNvkAdress::*)(CString);

// Null is returned only for codes that kindOf does not class as getters; codes 9 to 20 each have a
// case here, and handle depends on that.
Getter getterOf(std::uint32_t code)
{
    switch (code) {
    case adrbridge::ADRCMD_GET_NAME1: return &CNvkAdress::GetName1;
    case adrbridge::ADRCMD_GET_NAME2: return &CNvkAdress::GetName2;
    case adrbridge::ADRCMD_GET_MEMO: return &CNvkAdress::GetMemo;
    case adrbridge::ADRCMD_GET_TELEFAX: return &CNvkAdress::GetTelefax;
    case adrbridge::ADRCMD_GET_LAND: return &CNvkAdress::GetLand;
    case adrbridge::ADRCMD_GET_ORT: return &CNvkAdress::GetOrt;
    case adrbridge::ADRCMD_GET_PLZ: return &CNvkAdress::GetPlz;
    case adrbridge::ADRCMD_GET_ZUSATZ: return &CNvkAdress::GetZusatz;
    case adrbridge::ADRCMD_GET_STRASSE: return &CNvkAdress::GetStrasse;
    case adrbridge::ADRCMD_GET_TELEFON: return &CNvkAdress::GetTelefon;
    case adrbridge::ADRCMD_GET_EMAIL: return &CNvkAdress::GetEMail;
    case adrbridge::ADRCMD_GET_MOBIL: return &CNvkAdress::GetMobil;
    default: return nullptr;
    }
}

Setter setterOf(std::uint32_t code)
{
    switch (code) {
    case adrbridge::ADRCMD_PUT_GRUPPE1: return &CNvkAdress::PutGruppe1;
    case adrbridge::ADRCMD_PUT_ANSCHRIFT: return &CNvkAdress::PutAnschrift;
    case adrbridge::ADRCMD_PUT_BRIEFANREDE: return &CNvkAdress::PutBriefAnrede;
    case adrbridge::ADRCMD_PUT_NAME1: return &CNvkAdress::PutName1;
    case adrbridge::ADRCMD_PUT_NAME2: return &CNvkAdress::PutName2;
    case adrbridge::ADRCMD_PUT_ZUSATZ: return &CNvkAdress::PutZusatz;
    case adrbridge::ADRCMD_PUT_PLZ: return &CNvkAdress::PutPlz;
    case adrbridge::ADRCMD_PUT_ORT: return &CNvkAdress::PutOrt;
    case adrbridge::ADRCMD_PUT_LAND: return &CNvkAdress::PutLand;
    case adrbridge::ADRCMD_PUT_STRASSE: return &CNvkAdress::PutStrasse;
    case adrbridge::ADRCMD_PUT_TELEFON: return &CNvkAdress::PutTelefon;
    case adrbridge::ADRCMD_PUT_TELEFAX: return &CNvkAdress::PutTelefax;
    case adrbridge::ADRCMD_PUT_MOBIL: return &CNvkAdress::PutMobil;
    case adrbridge::ADRCMD_PUT_EMAIL: return &CNvkAdress::PutEMail;
    case adrbridge::ADRCMD_PUT_MEMO: return &CNvkAdress::PutMemo;
    default: return nullptr;
    }
}

}  // namespace

AdrBridgeServer::AdrBridgeServer(std::function<void(const std::string&)> log) : m_log(std::move(log)) {}

// Defined here because the header only forward-declares CNvkAdress, and the unique_ptr needs the
// complete type to delete it.
AdrBridgeServer::~AdrBridgeServer() = default;

AdrBridgeServer::Outcome AdrBridgeServer::handle(unsigned char* block, std::size_t size)
{
    // The request holds its own copy of the text, so writing an answer over the block cannot
    // disturb it.
    const adrbridge::Request request = adrbridge::decodeRequest(block, size);
    if (!request.problem.empty() && m_log)
        m_log("request " + std::to_string(request.code) + ": " + request.problem);

    Outcome outcome;
    switch (request.kind) {
    case RequestKind::ignored:
        // Neither flag is set, so the done event stays unsignalled and the caller's wait runs into
        // its time-out.
        return outcome;
    case RequestKind::quit:
        outcome.quit = true;
        return outcome;
    case RequestKind::registerClient:
        // The caller's handle travels as a 32-bit value.
        m_callerWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(request.window)));
        break;
    case RequestKind::create:
        // The old object is destroyed before the new one is constructed; assigning alone would
        // have both alive for a moment.
        m_address.reset();
        m_address = std::make_unique<CNvkAdress>();
        break;
    case RequestKind::release:
        m_address.reset();
        break;
    case RequestKind::nop:
        break;
    case RequestKind::openDb:
        // Without an address object nothing is written, and the caller reads back its own code 3
        // as the result.
        if (m_address)
            adrbridge::writeResult(block, size, m_address->OpenDb(CString(request.text)));
        break;
    case RequestKind::newRecord:
        if (m_address)
            adrbridge::writeResult(block, size, m_address->NewRecord());
        break;
    case RequestKind::textNop:
        break;
    case RequestKind::search:
        // Only a return of 1 is written to the block. Otherwise offset 0 still holds the command
        // code 8, which is how the caller can tell the two cases apart.
        if (m_address && m_address->ShowSearchDialog(CString()) == 1) {
            adrbridge::writeResult(block, size, 1);
            adrbridge::writeText(block, size, std::wstring());
        }
        break;
    case RequestKind::getter:
        if (m_address) {
            // A getter answers with text alone, leaving the command code at offset 0. A text that
            // was cut is logged and still acknowledged.
            const CString text = (m_address.get()->*getterOf(request.code))();
            if (!adrbridge::writeText(block, size, text.str()) && m_log)
                m_log("answer to request " + std::to_string(request.code) + " cut to the block");
        }
        break;
    case RequestKind::setter:
        if (m_address)
            (m_address.get()->*setterOf(request.code))(CString(request.text));
        break;
    }
    // Reached by every kind except ignored and quit, whether or not an address object was there to
    // work on.
    outcome.acknowledge = true;
    return outcome;
}
