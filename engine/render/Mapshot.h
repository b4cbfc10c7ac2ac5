// Whole-map pictures: the map as the map view draws it, rendered in strips of 100 rows through a
// temporary view and written into a 24-bit BMP file bottom strip first (the row order of BMP
// files), so that memory stays bounded by a strip however large the map.
#pragma once

#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "engine/render/MapRenderer.h"

#include <cstdint>
#include <memory>

namespace NJ7Engine
{

// Writes a 24-bit BMP whose rows arrive in strips, last row first. The file is written beside
// its target and takes its place only once every row announced has been written; any failure is
// reported and leaves no partial file (and an older file of that name as it was).
class CBmpStripWriter
{
public:
    static constexpr int kHeaderBytes = 54;

    CBmpStripWriter() = default;
    ~CBmpStripWriter();
    CBmpStripWriter(const CBmpStripWriter&) = delete;
    CBmpStripWriter& operator=(const CBmpStripWriter&) = delete;

    // Bytes of one stored row: three per pixel, padded to a multiple of four.
    static int64_t RowBytes(int width) { return (int64_t(width) * 24 + 31) / 32 * 4; }
    // Whether a picture of that size fits the header's fields (and the file layer's offsets).
    static bool FitsHeader(int width, int height);

    // Starts the file with its headers; false (reported) when the size does not fit or the file
    // cannot be made.
    bool Open(int width, int height, const char* path);
    // Appends the strip's rows from its last up to its first while rows are missing; false
    // (reported, and the file will not be kept) for a strip not 32-bit or of another width, or
    // when writing fails.
    bool AppendStrip(const Grundbau::CBitmap& strip);
    // Keeps the file when it is complete and every write succeeded; false otherwise. Harmless
    // when no file is open.
    bool Close();

    int GetRowsWritten() const { return m_rowsWritten; }

private:
    void l_Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::unique_ptr<Grundbau::CFile> m_file;
    int m_rowsWritten = 0;
    int m_width = 0, m_height = 0;
    bool m_failed = false;
    std::unique_ptr<uint8_t[]> m_row;
};

// The rows of a strip of the whole-map picture.
constexpr int kMapshotStripRows = 100;

// Renders the whole current map from a display grid and graphics at percent (1 to 100) of its
// size into a BMP file. False, after a report, when the picture cannot be made or written.
bool RenderMapshot(const char* path, int percent, const SMapDisplay& display, const SRenderGraphics& graphics);
// The same from the sources the views draw from.
bool RenderMapshot(const char* path, int percent);

} // namespace NJ7Engine
