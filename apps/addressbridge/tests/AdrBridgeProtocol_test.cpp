/*
 * Checks the request decoder and the text functions on plain byte vectors, and then the server on
 * top of them, in one process and without shared memory or events. A test puts a code into the
 * first four bytes and a text from offset 4, calls the decoder or the server, and looks at what
 * comes back and at the bytes left in the block. The server tests share one block for requests and
 * answers, so an answer has to be read before the next request overwrites it.
 */
#include "AdrBridgeProtocol.h"
#include "AdrBridgeServer.h"
#include "CNvkAdress.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace adrbridge;

using Block = std::vector<unsigned char>;

// The limits count UTF-16 units, while wchar_t holds a whole code point here: L"x\U0001F600" has
// size 2 but takes 3 units.
std::size_t utf16Units(const std::wstring& text)
{
    return nvkWinText::toUtf16(text).size();
}

// Command and result share the first four bytes, so writeResult can place the code. The cast keeps
// the bit pattern, and 0xFFFFFFFF arrives unchanged as -1.
Block blockWith(std::uint32_t code, std::size_t size = kBlockSize)
{
    Block block(size, 0);
    writeResult(block.data(), block.size(), static_cast<std::int32_t>(code));
    return block;
}

// Writes raw little-endian units without a terminator, which writeText could not produce. Nothing
// checks the range: 4 + 2 * (fromUnit + count) must not exceed the block size; 30 units just fill
// a block of 64 bytes.
void fillUnits(Block& block, std::size_t fromUnit, std::size_t count, char16_t unit)
{
    for (std::size_t i = 0; i < count; ++i) {
        block[kTextOffset + 2 * (fromUnit + i)] = static_cast<unsigned char>(unit & 0xFF);
        block[kTextOffset + 2 * (fromUnit + i) + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

TEST(AdrBridgeProtocol, CodesOfTheTable)
{
    struct Case {
        std::uint32_t code;
        RequestKind kind;
    };
    // The rows sit on both sides of each range's edge, such as 20 and 21 or 39 and 40. The two
    // largest codes would count as negative, and so as small, if the code were compared as a
    // signed number.
    const Case cases[] = {
        {0, RequestKind::registerClient}, {1, RequestKind::create},   {2, RequestKind::release},
        {3, RequestKind::openDb},         {4, RequestKind::newRecord}, {5, RequestKind::textNop},
        {6, RequestKind::nop},            {7, RequestKind::textNop},  {8, RequestKind::search},
        {9, RequestKind::getter},         {20, RequestKind::getter},  {21, RequestKind::ignored},
        {22, RequestKind::ignored},       {23, RequestKind::ignored}, {24, RequestKind::setter},
        {25, RequestKind::ignored},       {26, RequestKind::setter},  {39, RequestKind::setter},
        {40, RequestKind::ignored},       {41, RequestKind::ignored}, {42, RequestKind::quit},
        {43, RequestKind::ignored},       {0x80000000u, RequestKind::ignored}, {0xFFFFFFFFu, RequestKind::ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kindOf(c.code), c.kind);
        const Block block = blockWith(c.code);
        EXPECT_EQ(decodeRequest(block.data(), block.size()).kind, c.kind);
    }
}

TEST(AdrBridgeProtocol, TextsEndAtTheirZeroTheLimitOrTheBlock)
{
    struct Case {
        const char* name;
        std::size_t blockSize;
        std::size_t filledUnits;  // non-zero units from offset 4, a 0 after them if room is left
        std::size_t expectedChars;
        bool terminated;
    };
    // One unit more than kMaxTextChars (524,285), because the last unit is kept for the
    // terminating zero.
    const std::size_t units = (kBlockSize - kTextOffset) / 2;  // 524,286
    // An odd size of 65 leaves 61 bytes for text, which is 30 whole units and one unused byte. A
    // block of 4 bytes gives an empty text too, but an unterminated one, since no zero was found.
    const Case cases[] = {
        {"short text", kBlockSize, 5, 5, true},
        {"empty text", kBlockSize, 0, 0, true},
        {"longest text with its zero", kBlockSize, kMaxTextChars, kMaxTextChars, true},
        {"block full, no zero", kBlockSize, units, kMaxTextChars, false},
        {"no zero before the limit", kBlockSize, kMaxTextChars + 1, kMaxTextChars, false},
        {"small block without zero", 64, 30, 30, false},
        {"odd block size", 65, 30, 30, false},
        {"command only", 4, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Block block = blockWith(ADRCMD_PUT_MEMO, c.blockSize);
        fillUnits(block, 0, c.filledUnits, u'A');
        const Request request = decodeRequest(block.data(), block.size());
        EXPECT_EQ(request.kind, RequestKind::setter);
        EXPECT_EQ(request.text.size(), c.expectedChars);
        EXPECT_EQ(request.textTerminated, c.terminated);
        // A missing terminator is reported in the problem text only; the request stays a setter
        // and carries the shortened text.
        EXPECT_EQ(request.problem.empty(), c.terminated);
    }
}

TEST(AdrBridgeProtocol, MalformedTextsAndShortBlocks)
{
    Block block = blockWith(ADRCMD_OPEN_DB, 16);
    fillUnits(block, 0, 1, 0xD800);  // a lone high surrogate
    // The unit after the lone surrogate must survive as itself and not be swallowed as the second
    // half of a pair.
    fillUnits(block, 1, 1, u'x');
    const Request request = decodeRequest(block.data(), block.size());
    EXPECT_EQ(request.text, L"\uFFFDx");

    EXPECT_EQ(decodeRequest(block.data(), 3).kind, RequestKind::ignored);
    EXPECT_EQ(decodeRequest(nullptr, 0).kind, RequestKind::ignored);
    // The window value takes bytes 4 to 7, so 7 bytes are one too few and 8 are just enough.
    const Block shortRegister = blockWith(ADRCMD_REGISTER_CLIENT, 7);
    EXPECT_EQ(decodeRequest(shortRegister.data(), shortRegister.size()).kind, RequestKind::ignored);
    Block fullRegister = blockWith(ADRCMD_REGISTER_CLIENT, 8);
    // Passing the block from its fifth byte on makes writeResult store the window value there; -2
    // shows that the sign is kept.
    writeResult(fullRegister.data() + 4, 4, -2);
    EXPECT_EQ(decodeRequest(fullRegister.data(), fullRegister.size()).window, -2);
}

TEST(AdrBridgeProtocol, AnswersStayInsideTheBlock)
{
    struct Case {
        const char* name;
        std::wstring text;
        std::size_t expectedUnits;
        bool whole;
    };
    // In the third row 524,284 units are followed by a pair, which would need 524,286. Only one
    // unit is left, so the whole pair is dropped.
    const Case cases[] = {
        {"fills the text area exactly", std::wstring(kMaxTextChars, L'a'), kMaxTextChars, true},
        {"longer: cut at the limit", std::wstring(600000, L'b'), kMaxTextChars, false},
        {"pair not split at the cut", std::wstring(kMaxTextChars - 1, L'c') + L"\U0001F600", kMaxTextChars - 1, false},
        {"pair that fits", L"x\U0001F600", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte of guard after the block: it must stay untouched.
        Block guarded(kBlockSize + 1, 0xEE);
        // The size passed is one less than the vector's, which puts the guard byte just outside
        // the block.
        EXPECT_EQ(writeText(guarded.data(), kBlockSize, c.text), c.whole);
        EXPECT_EQ(guarded[kBlockSize], 0xEE);
        const std::wstring back = readText(guarded.data(), kBlockSize);
        EXPECT_EQ(utf16Units(back), c.expectedUnits);
        // For the longest text this is 4 + 2 * 524,285 = 1,048,574, so the zero takes the last two
        // bytes of the block.
        const std::size_t zeroAt = kTextOffset + 2 * c.expectedUnits;
        EXPECT_EQ(guarded[zeroAt], 0);
        EXPECT_EQ(guarded[zeroAt + 1], 0);
    }
    // A single byte after the command cannot hold even the terminating zero, so nothing may be
    // written.
    Block tiny(5, 0xEE);
    EXPECT_FALSE(writeText(tiny.data(), tiny.size(), L"no room"));
    EXPECT_EQ(tiny[4], 0xEE);
}

// Gives each test a fresh server and an address book of its own in a temporary folder.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nvkbridge.XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_book = m_folder + "/book.db";
        std::string error;
        ASSERT_TRUE(CNvkAdress::createAddressBook(NORVAK_SOURCE_DIR "/data/addressbook/addressbook.sql", m_book, error));
        CNvkAdress::clearSearchAnswers();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The default empty text puts a zero at offset 4, so an answer left by the previous call is
    // not taken as this request's text. The answer stays in m_block for the caller to read.
    AdrBridgeServer::Outcome run(std::uint32_t code, const std::wstring& text = L"")
    {
        writeResult(m_block.data(), m_block.size(), static_cast<std::int32_t>(code));
        writeText(m_block.data(), m_block.size(), text);
        return m_server.handle(m_block.data(), m_block.size());
    }

    std::string m_folder;
    std::string m_book;
    Block m_block = Block(kBlockSize, 0);
    std::vector<std::string> m_log;
    // Declared after m_log, so the log the lambda writes to is built before the server and
    // destroyed after it.
    AdrBridgeServer m_server{[this](const std::string& line) { m_log.push_back(line); }};
};

TEST_F(ServerTest, CommandsBeforeCreateAreAcknowledgedAndWriteNothing)
{
    for (std::uint32_t code : {3u, 4u, 5u, 7u, 8u, 9u, 20u, 24u, 39u}) {
        SCOPED_TRACE(code);
        const auto outcome = run(code, L"sentinel");
        EXPECT_TRUE(outcome.acknowledge);
        // The result overlays the command, so finding the code still there shows that no result
        // was written.
        EXPECT_EQ(readResult(m_block.data(), m_block.size()), static_cast<std::int32_t>(code));
        EXPECT_EQ(readText(m_block.data(), m_block.size()), L"sentinel");
    }
}

TEST_F(ServerTest, IgnoredCodesGetNoAnswerAndAreLogged)
{
    for (std::uint32_t code : {21u, 22u, 23u, 25u, 40u, 41u, 43u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        m_log.clear();
        const auto outcome = run(code);
        EXPECT_FALSE(outcome.acknowledge);
        EXPECT_FALSE(outcome.quit);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_NE(m_log[0].find("unknown command"), std::string::npos);
    }
    const auto quit = run(ADRCMD_QUIT);
    // Quit and an ignored code both go unacknowledged; only this flag tells them apart.
    EXPECT_TRUE(quit.quit);
    EXPECT_FALSE(quit.acknowledge);
}

TEST_F(ServerTest, LongestAnswerAndUnterminatedSetter)
{
    // The order is fixed: without the address object the open would be acknowledged without
    // effect, and the new record needs an open book.
    ASSERT_TRUE(run(ADRCMD_CREATE).acknowledge);
    run(ADRCMD_OPEN_DB, nvkWinText::fromUtf8(m_book));
    ASSERT_EQ(readResult(m_block.data(), m_block.size()), 1);
    run(ADRCMD_NEW_RECORD);
    ASSERT_GT(readResult(m_block.data(), m_block.size()), 0);

    // A setter whose text has no 0 anywhere: at most 524,285 characters are taken.
    writeResult(m_block.data(), m_block.size(), ADRCMD_PUT_MEMO);
    // Fills all 524,286 units, the last one included. run() will not do here, because writeText
    // ends its text with a zero.
    fillUnits(m_block, 0, (kBlockSize - kTextOffset) / 2, u'M');
    m_log.clear();
    EXPECT_TRUE(m_server.handle(m_block.data(), m_block.size()).acknowledge);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("without terminator"), std::string::npos);

    run(ADRCMD_GET_MEMO);
    const std::wstring memo = readText(m_block.data(), m_block.size());
    EXPECT_EQ(memo, std::wstring(kMaxTextChars, L'M'));
    // The fill had left its last M here, so these zeros belong to the longest answer's terminator.
    EXPECT_EQ(m_block[kBlockSize - 2], 0);
    EXPECT_EQ(m_block[kBlockSize - 1], 0);
}

}  // namespace
