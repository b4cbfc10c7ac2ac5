// The description markers as the victory conditions, texts and AI conduct dialogs move them
// while the user types, and as OK leaves them: frames of the map view against golden PNG pictures.
#include "wrapper/WrapperFixture.h"

#include "editor/dialogs/AIConductPresenter.h"
#include "editor/dialogs/TextsPresenter.h"
#include "editor/dialogs/VictoryConditionsPresenter.h"

#include <cstdlib>

using namespace NJ7Editor;
using EditorTest::EditToolTest;
using NJ7Logic::CMapPos;

namespace
{

std::string GoldenPath(const char* name)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBig32(out, Crc32(body));
}

// Deflate with the fixed codes, and only repeats of the pixel before (distance 3) as matches:
// the bytes depend on the pixels alone, and the flat frames of the overlay stay small.
class CFixedDeflate
{
public:
    std::string Encode(const std::string& raw)
    {
        l_Bits(1, 1); // the last block
        l_Bits(1, 2); // fixed codes
        for (std::size_t i = 0; i < raw.size();)
        {
            std::size_t run = 0;
            while (i >= 3 && i + run < raw.size() && run < 258 && raw[i + run] == raw[i + run - 3])
                ++run;
            if (run >= 3)
            {
                l_Length(int(run));
                l_Code(2, 5); // distance 3
                i += run;
            }
            else
                l_Literal(static_cast<unsigned char>(raw[i++]));
        }
        l_Code(0, 7); // end of block
        if (m_count)
            m_out += char(m_byte);
        return m_out;
    }

private:
    void l_Bit(int bit)
    {
        m_byte |= bit << m_count;
        if (++m_count == 8)
        {
            m_out += char(m_byte);
            m_byte = m_count = 0;
        }
    }
    // Extra bits and header fields go low bit first, codes high bit first.
    void l_Bits(unsigned value, int count)
    {
        for (int k = 0; k < count; ++k)
            l_Bit((value >> k) & 1);
    }
    void l_Code(unsigned code, int count)
    {
        for (int k = count - 1; k >= 0; --k)
            l_Bit((code >> k) & 1);
    }
    void l_Literal(unsigned value)
    {
        if (value < 144)
            l_Code(0x30 + value, 8);
        else
            l_Code(0x190 + value - 144, 9);
    }
    void l_Length(int length)
    {
        static const int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int k = 28;
        while (kBase[k] > length)
            --k;
        const unsigned symbol = 257 + unsigned(k);
        if (symbol < 280)
            l_Code(symbol - 256, 7);
        else
            l_Code(0xC0 + symbol - 280, 8);
        l_Bits(unsigned(length - kBase[k]), kExtra[k]);
    }

    std::string m_out;
    int m_byte = 0, m_count = 0;
};

// The frame as an RGB PNG.
std::string EncodePng(const Grundbau::CBitmap& frame)
{
    std::string raw;
    for (int y = 0; y < frame.GetHeight(); ++y)
    {
        raw += '\0'; // no filter
        const auto* row = static_cast<const uint32_t*>(frame.GetPixelAddress(0, y));
        for (int x = 0; x < frame.GetWidth(); ++x)
        {
            raw += char((row[x] >> 16) & 0xFF);
            raw += char((row[x] >> 8) & 0xFF);
            raw += char(row[x] & 0xFF);
        }
    }
    std::string zlib = "\x78\x01" + CFixedDeflate().Encode(raw);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);
    std::string header;
    PutBig32(header, uint32_t(frame.GetWidth()));
    PutBig32(header, uint32_t(frame.GetHeight()));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

// The frame against its golden file; EDITOR_UPDATE_GOLDEN=1 writes it anew.
void ExpectGolden(const Grundbau::CBitmap& frame, const char* name)
{
    const std::string bytes = EncodePng(frame);
    if (const char* update = std::getenv("EDITOR_UPDATE_GOLDEN"); update && std::string(update) == "1")
        TestSupport::WriteNativeFile(GoldenPath(name), bytes);
    EXPECT_TRUE(TestSupport::ReadNativeFile(GoldenPath(name)) == bytes) << name;
}

// The dialogs' host over the tool's marker setters. The view stays where the test put it, so
// that the frames compare; where the dialogs move it is the presenters' own test.
class CToolMarkerHost : public IDescriptionDialogHost
{
public:
    explicit CToolMarkerHost(CJ7EditTool& tool) : m_tool(tool) {}
    void SetMarkerShown(TDescriptionMarker marker, bool shown) override { SetToolMarkerShown(m_tool, marker, shown); }
    void SetMarkerPosition(TDescriptionMarker marker, int x, int y) override
    {
        SetToolMarkerPosition(m_tool, marker, x, y);
    }
    void SetMarkerRange(TDescriptionMarker marker, int range) override { SetToolMarkerRange(m_tool, marker, range); }

private:
    CJ7EditTool& m_tool;
};

} // namespace

TEST_F(EditToolTest, DescriptionMarkersFollowTheDialogsAndStayWhereOkLeftThem)
{
    m_tool->CreateMap(100, 100);
    m_tool->CenterMapOnNode(CMapPos(50, 50));
    CMapMetaDescription& description = m_view.description;
    description.victory.goalLocationEnabled = true;
    description.victory.goalLocationX = 54;
    description.victory.goalLocationY = 44;
    description.victory.goalLocationRange = 1;
    description.texts.locationAX = 44;
    description.texts.locationAY = 56;
    description.texts.locationARange = 2;
    description.texts.locationBEnabled = true;
    description.texts.locationBX = 58;
    description.texts.locationBY = 58;
    description.texts.locationBRange = 0;
    description.players[1].controlType = 2;
    description.players[1].aiConduct.aiScript = true;
    description.players[1].aiConduct.attackPoints[0] = AttackPoint{44, 44, 3, 1, 1, 1};
    description.players[1].aiConduct.attackPoints[1] = AttackPoint{56, 50, 3, 1, 1, 1};

    CToolMarkerHost host(*m_tool);
    CVictoryConditionsPresenter victory(host);
    CTextsPresenter texts(host);
    CAIConductPresenter conduct(host);
    CDialogValues victoryValues, textsValues, conductValues;
    conduct.InitControls(conductValues);
    victory.TakeDescription(description);
    texts.TakeDescription(description);
    m_tool->UpdateMarkersFromDescription();

    // Each dialog shows and the user edits its positions.
    victory.Show(description, victoryValues);
    victoryValues.SetText(CVictoryConditionsPresenter::IDC_LocationX, "52");
    victory.PositionChanged(victoryValues);
    victoryValues.SetText(CVictoryConditionsPresenter::IDC_LocationRange, "2");
    victory.RangeChanged(victoryValues);
    texts.Show(description, textsValues);
    textsValues.SetChecked(CTextsPresenter::IDC_LocationA, true);
    texts.LocationClicked(false, textsValues);
    textsValues.SetText(CTextsPresenter::IDC_LocationBRange, "1");
    texts.RangeChanged(true, textsValues);
    conduct.Show(description, conductValues);
    conductValues.SelectData(CAIConductPresenter::IDC_AttackList, 1);
    conduct.AttackPointSelected(conductValues);
    conductValues.SetText(CAIConductPresenter::IDC_AttackY, "54");
    conduct.AttackFieldChanged(conductValues);
    conductValues.SetText(CAIConductPresenter::IDC_AttackRange, "2");
    conduct.AttackFieldChanged(conductValues);
    m_tool->SetEditMode(-1);
    m_tool->RenderMap();
    EXPECT_TRUE(Wrapper().AIConductMarker().visible);
    EXPECT_EQ(Wrapper().AIConductMarker().position.y, 54);
    EXPECT_EQ(Wrapper().GoalLocationMarker().position.x, 52);
    EXPECT_TRUE(Wrapper().LocationAMarker().visible);
    ExpectGolden(*m_view.surface, "dialog_markers_editing.png");

    // OK: the description takes the edits; the copy into the markers hides the AI conduct
    // point and puts the attack points where the dialog left them.
    ASSERT_TRUE(conduct.Ok(conductValues, description));
    ASSERT_TRUE(victory.Ok(victoryValues, description));
    ASSERT_TRUE(texts.Ok(textsValues, description));
    m_tool->UpdateMarkersFromDescription();
    m_tool->RenderMap();
    EXPECT_FALSE(Wrapper().AIConductMarker().visible);
    EXPECT_EQ(Wrapper().AttackPointMarker(1, 1)->position.y, 54);
    EXPECT_EQ(description.victory.goalLocationRange, 2);
    EXPECT_EQ(description.texts.locationBRange, 1);
    ExpectGolden(*m_view.surface, "dialog_markers_after_ok.png");
}
