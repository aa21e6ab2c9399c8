/*
 * Turns PNG and JPEG bytes into tightly packed RGBA pixels and back. Loading picks the decoder
 * from the first bytes, checks the claimed size before pixel memory is taken, and fills the image
 * only after the decoder has succeeded. Saving picks the encoder from the file name and hands the
 * finished bytes to FileUtils. Both libraries report fatal errors by jumping back to a setjmp
 * point, where each function frees the library's state and returns a failure.
 */
#include "engine/render/image.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

// The suffix must be given in lower case, since only the characters of the name are lowered:
// "PIC.PNG" matches ".png".
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// The sides are checked before the product, so with limits of this order the multiplication cannot
// overflow 64 bits. Zero sizes are refused too.
bool sizeFits(uint64_t w, uint64_t h, uint64_t maxSide, uint64_t maxPixels) {
    return w > 0 && h > 0 && w <= maxSide && h <= maxSide && w * h <= uint64_t(maxPixels);
}

// --- PNG ---------------------------------------------------------------------------------
struct PngReader {
    // A cursor over memory it does not own; the bytes must outlive the decoding.
    const uint8_t* data;
    size_t size, pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // libpng needs exactly n bytes or an error, so a short file ends here instead of reading past
    // its end.
    if (r->pos + n > r->size) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void pngWarning(png_structp, png_const_charp) {}

// libpng requires that an error handler does not return. The message is copied first because the
// jump goes straight to the setjmp branch of the running decode or encode.
void pngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message;
    png_longjmp(png, 1);
}

bool decodePNG(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::string& err) {
    // The address of err becomes the error pointer, which is how pngError can leave its text with
    // the caller.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngReader reader{data, size, 0};
    // Everything that lives across setjmp is declared before it and not modified after.
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    // No side chunk (text, profiles) may take more memory than the file itself.
    png_set_chunk_malloc_max(png, size + 1024);
    png_read_info(png, info);
    png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    // The header alone gives these sizes, so an absurd claim is refused before the pixel buffer is
    // allocated.
    if (!sizeFits(pw, ph, Image::kMaxSide, Image::kMaxPixels)) {
        err = "claims " + std::to_string(pw) + " by " + std::to_string(ph) + " pixels";
        png_longjmp(png, 1);
    }
    // These steps bring each PNG layout to four 8-bit channels: palettes and low bit depths are
    // expanded, 16-bit samples cut to 8, grey spread over RGB, and opaque alpha added where there
    // is none. A grey 8-bit row of 10 pixels grows from 10 bytes to 40.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows below are spaced pw * 4 bytes apart, so any other row size would make libpng write
    // outside its row.
    if (png_get_rowbytes(png, info) != pw * 4) png_error(png, "unexpected pixel layout");
    out.assign(size_t(pw) * ph * 4, 0);
    rows.resize(ph);
    // libpng writes straight into the output through these pointers, so it must not be resized
    // while they are in use.
    for (png_uint_32 y = 0; y < ph; ++y) rows[y] = out.data() + size_t(y) * pw * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    w = int(pw);
    h = int(ph);
    return true;
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}

// --- JPEG --------------------------------------------------------------------------------
struct JpegError {
    // Must stay the first member: the callbacks get a pointer to it from libjpeg and cast that to
    // the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    // libjpeg's own handler would end the process; jumping back lets the caller fail with the
    // message.
    longjmp(e->jump, 1);
}
// A file that ends early, or whose data stops at a marker (an end marker in the middle), only
// warns in libjpeg, which pads the picture with grey; we refuse it.
void jpegSilent(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        auto* e = reinterpret_cast<JpegError*>(cinfo->err);
        e->truncated = true;
    }
}

bool decodeJPEG(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out,
                std::string& err) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    // Zeroing gives an empty message and a clear truncated flag, so it has to come before the
    // handlers are filled in.
    std::memset(&jerr, 0, sizeof jerr);
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.mgr.emit_message = jpegSilent;
    std::vector<uint8_t> row;
    if (setjmp(jerr.jump)) {
        err = jerr.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // Whole-picture buffers (progressive files) beyond this fail instead of taking the memory.
    cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_read_header(&cinfo, TRUE);
    // Grey and YCbCr pictures are both converted to three bytes per pixel. A colour space libjpeg
    // cannot convert to RGB goes through the error exit.
    cinfo.out_color_space = JCS_RGB;
    {
        const uint64_t sw = cinfo.image_width, sh = cinfo.image_height;
        // A progressive file keeps every coefficient of the full-size picture while it decodes,
        // so only pictures that fit unscaled may be progressive.
        const bool photo = !cinfo.progressive_mode &&
                           sizeFits(sw, sh, Image::kMaxPhotoSide, Image::kMaxPhotoPixels);
        if (!sizeFits(sw, sh, Image::kMaxSide, Image::kMaxPixels) && !photo) {
            std::snprintf(jerr.message, sizeof jerr.message, "claims %llu by %llu pixels%s",
                          static_cast<unsigned long long>(sw), static_cast<unsigned long long>(sh),
                          cinfo.progressive_mode ? " (progressive)" : "");
            longjmp(jerr.jump, 1);
        }
        // A camera photo is scaled down in eighths while it decodes until it fits.
        cinfo.scale_num = 8;
        cinfo.scale_denom = 8;
        // For 12000 by 9000, 8/8 to 6/8 are too wide, and 5/8 gives 7500 by 5625, about 42 million
        // pixels against a limit of 37.7 million. 4/8 gives 6000 by 4500, 27 million, and stops
        // the loop. A picture that fits unscaled stops at 8/8.
        while (cinfo.scale_num > 1) {
            jpeg_calc_output_dimensions(&cinfo);
            if (sizeFits(cinfo.output_width, cinfo.output_height, Image::kMaxSide, Image::kMaxPixels))
                break;
            --cinfo.scale_num;
        }
    }
    jpeg_start_decompress(&cinfo);
    // The loop leaves 1/8 untested when it gets that far, so the final size is checked once more
    // before allocating.
    if (cinfo.output_components != 3 ||
        !sizeFits(cinfo.output_width, cinfo.output_height, Image::kMaxSide, Image::kMaxPixels)) {
        std::strcpy(jerr.message, "unsupported layout");
        longjmp(jerr.jump, 1);
    }
    // Filling with 255 sets the alpha in advance; the copy below writes only the three colour
    // bytes.
    out.assign(size_t(cinfo.output_width) * cinfo.output_height * 4, 255);
    row.resize(size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        size_t y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &r, 1);
        uint8_t* dst = out.data() + y * cinfo.output_width * 4;
        for (size_t x = 0; x < cinfo.output_width; ++x) {
            dst[x * 4] = row[x * 3];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Tested only after the whole picture is read, since a truncation is a mere warning to libjpeg
    // and does not stop the loop.
    if (jerr.truncated) {
        err = "truncated";
        return false;
    }
    return true;
}

}  // namespace

// Negative sizes become zero, giving an empty image. The pixel count uses the members, which are
// declared, and so initialised, before the pixels.
Image::Image(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(size_t(width_) * height_ * 4, 0) {}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    // A buffer that does not match the size exactly gives an empty image, so the pixel accessors
    // can trust width and height for their indexing.
    if (width_ <= 0 || height_ <= 0 || pixels_.size() != size_t(width_) * height_ * 4) {
        width_ = height_ = 0;
        pixels_.clear();
    }
}

std::vector<uint8_t> Image::readFile(const std::string& path) {
    // Through FileUtils, so pictures of a package without paths (the Android assets) load too;
    // it refuses devices, pipes and oversized files with its own log line.
    FileUtils& files = FileUtils::getInstance();
    std::vector<uint8_t> data = files.getDataFromFile(path);
    if (data.empty()) {  // a missing or refused file FileUtils has already named
        std::error_code ec;
        const std::string full = files.fullPathForFilename(path);
        // Only a file that exists with no bytes is reported here. When the full path is not on
        // disk, FileUtils is asked instead, which covers packaged files.
        const bool empty = std::filesystem::exists(full, ec)
                               ? std::filesystem::is_regular_file(full, ec) && std::filesystem::file_size(full, ec) == 0
                               : files.isFileExist(path);
        if (empty) logWarn("image: \"%s\" is empty", path.c_str());
    }
    return data;
}

void Image::logUnreadable(const std::string& path, const std::string& why) {
    logWarn("image: \"%s\" is not a readable PNG or JPEG picture%s%s", path.c_str(),
            why.empty() ? "" : ": ", why.c_str());
}

bool Image::initWithImageFile(const std::string& path) {
    *this = Image();
    std::vector<uint8_t> data = readFile(path);
    if (data.empty()) return false;
    std::string why;
    if (!decode(data.data(), data.size(), why)) {
        logUnreadable(path, why);
        return false;
    }
    return true;
}

// Data that is null, too short or of neither format fails without a log line, because decode()
// gives no reason for those.
bool Image::initWithImageData(const uint8_t* data, size_t size) {
    std::string why;
    if (decode(data, size, why)) return true;
    if (!why.empty()) logWarn("image: picture data refused: %s", why.c_str());
    return false;
}

bool Image::initWithImageData(const uint8_t* data, size_t size, std::string& why) {
    return decode(data, size, why);
}

// The image is emptied first, so a failure leaves it empty, and the data must not point into this
// image's own pixels.
bool Image::decode(const uint8_t* data, size_t size, std::string& err) {
    *this = Image();
    // Eight bytes are the length of the PNG signature compared below.
    if (!data || size < 8) return false;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool ok = false;
    if (png_sig_cmp(data, 0, 8) == 0)
        ok = decodePNG(data, size, w, h, px, err);
    else if (data[0] == 0xFF && data[1] == 0xD8)
        ok = decodeJPEG(data, size, w, h, px, err);
    if (!ok) return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(px);
    return true;
}

std::vector<uint8_t> Image::encodePNG(bool rgbOnly) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    std::string err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, pngError, pngWarning);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rgb;
    // Declared before setjmp, like the other vectors, so a jump back does not skip their
    // destructors.
    std::vector<png_bytep> rows(height_);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        // Chunks already written would make a broken file, so a failure returns nothing at all.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, width_, height_, 8, rgbOnly ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);  // captures are written during play: speed over size
    png_write_info(png, info);
    if (rgbOnly) {
        rgb.resize(size_t(width_) * height_ * 3);
        // Drops each fourth byte: the third pixel moves from bytes 8 to 10 to bytes 6 to 8.
        for (size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) {
            rgb[j] = pixels_[i];
            rgb[j + 1] = pixels_[i + 1];
            rgb[j + 2] = pixels_[i + 2];
        }
        for (int y = 0; y < height_; ++y) rows[y] = rgb.data() + size_t(y) * width_ * 3;
    } else {
        for (int y = 0; y < height_; ++y)
            rows[y] = const_cast<uint8_t*>(pixels_.data()) + size_t(y) * width_ * 4;
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Image::encodeJPEG(int quality) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    jpeg_compress_struct cinfo;
    JpegError jerr;
    std::memset(&jerr, 0, sizeof jerr);
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    jerr.mgr.emit_message = jpegSilent;
    // libjpeg allocates this buffer itself and replaces it as the output grows, so it is released
    // with free() on both paths.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(size_t(width_) * 3);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width_;
    cinfo.image_height = height_;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantisation tables within the 8-bit range of baseline JPEG, even at low
    // quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = pixels_.data() + size_t(cinfo.next_scanline) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Flushes the last data and sets the buffer's final size, so the copy must come after it.
    jpeg_finish_compress(&cinfo);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

// Encodes completely in memory before anything is written, so a failed encoding does not touch an
// existing file.
bool Image::saveToFile(const std::string& path, bool rgbOnly) const {
    if (empty()) {
        logWarn("image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (endsWithNoCase(path, ".png"))
        bytes = encodePNG(rgbOnly);
    else if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg"))
        bytes = encodeJPEG();
    else {
        logWarn("image: \"%s\" is neither .png nor .jpg", path.c_str());
        return false;
    }
    if (bytes.empty()) {
        logWarn("image: cannot encode \"%s\"", path.c_str());
        return false;
    }
    return FileUtils::getInstance().writeDataToFile(bytes, path);
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B::TRANSPARENT;
    // In an image 100 wide, (3, 2) is pixel 203 and starts at byte 812.
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Positions outside the image are ignored, so drawing over an edge is harmless.
void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::flipVertically() {
    size_t row = size_t(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with five rows, 0 with 4 and 1 with 3, while
    // row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[size_t(y) * row];
        uint8_t* b = &pixels_[size_t(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
