// Image strings and image loading: premultiplied pixels, the mask, colour
// images, the disk fallback and undecodable data.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>

#include "skin_test_support.h"
#include "skinui/image_string.h"
#include "skinui/skin_image.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace SkinUI {
namespace {

// Encodes tightly packed RGBA bytes as PNG in memory. The stride is width * 4. stb hands the
// encoded bytes to the lambda in pieces, and the lambda appends each piece to the string passed as
// context.
std::string Png(const std::vector<uint8_t>& rgba, int width, int height) {
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

// Passes the string's bytes to DecodeSkinImage. Tests that do not exercise the mask pass 0.
SkinImagePtr Decode(const std::string& bytes, uint32_t mask = 0) {
  return DecodeSkinImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mask);
}

// PNG stores lengths, sizes and CRCs most significant byte first. Each cast keeps the low 8 bits
// of its shift, so 0x80000000 gives the bytes 0x80, 0, 0, 0.
std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// One PNG chunk; `declaredLength` overrides the length field.
std::string Chunk(const std::string& type, const std::string& data, int64_t declaredLength = -1) {
  // The CRC covers the type and data but not the length field. A forged declaredLength therefore
  // still leaves a CRC that matches the bytes actually present.
  const std::string typed = type + data;
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
  return BigEndian32(declaredLength < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declaredLength)) +
         typed + BigEndian32(crc);
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The IHDR payload is width, height, bit depth and colour type, then the compression, filter and
// interlace bytes, all 0. In PNG, colour type 6 is RGBA and 0 is grey.
std::string Header(uint32_t width, uint32_t height, int bitDepth, int colorType) {
  return Chunk("IHDR", BigEndian32(width) + BigEndian32(height) +
                           std::string{static_cast<char>(bitDepth), static_cast<char>(colorType), 0, 0, 0});
}

// `zeroBytes` zero bytes as one zlib stream, produced without holding them.
std::string DeflatedZeros(size_t zeroBytes) {
  // Zero-initialising the stream leaves the allocator fields null, which zlib's deflateInit takes
  // as its default allocator.
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
  // A single shared 1 MiB block of zeros is fed again and again, so even a stream larger than
  // memory never holds its input at once.
  static const std::vector<unsigned char> zeros(1 << 20);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  // Each pass consumes up to 1 MiB and flags Z_FINISH on the last. For example, 18 bytes gives now
  // = 18, left = 0 and a single finishing pass.
  for (size_t left = zeroBytes;;) {
    const size_t now = std::min(left, zeros.size());
    left -= now;
    stream.next_in = const_cast<unsigned char*>(zeros.data());
    stream.avail_in = static_cast<uInt>(now);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result;
    // Drains the output while deflate fills the whole buffer, and on the finishing pass until
    // Z_STREAM_END, so no compressed bytes stay inside zlib.
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      result = deflate(&stream, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&stream);
  return out;
}

// Pixels come out packed as ARGB and premultiplied with truncation. For example, 200*128/255 =
// 100.4 becomes 0x64, 100*128/255 becomes 0x32 and 50*128/255 becomes 0x19. An all-opaque image
// reports no alpha.
TEST(SkinImage, PremultipliesTranslucentPixelsAndCopiesOpaqueOnes) {
  const SkinImagePtr image = Decode(Png({200, 100, 50, 128, 200, 100, 50, 255}, 2, 1));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[0], 0x80643219u);  // 100, 50, 25 at alpha 128 (rounded down)
  EXPECT_EQ(image->pixels[1], 0xFFC86432u);
  EXPECT_TRUE(image->hasAlpha);
  const SkinImagePtr opaque = Decode(Png({1, 2, 3, 255}, 1, 1));
  EXPECT_FALSE(opaque->hasAlpha);
}

// The mask equals the decoded opaque red pixel, so that pixel becomes 0. The green pixel is
// untouched. hasAlpha turns true because a transparent pixel now exists.
TEST(SkinImage, MaskMakesMatchingPixelsTransparent) {
  const SkinImagePtr image = Decode(Png({255, 0, 0, 255, 0, 255, 0, 255}, 2, 1), 0xFFFF0000u);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[0], 0u);
  EXPECT_EQ(image->pixels[1], 0xFF00FF00u);
  EXPECT_TRUE(image->hasAlpha);
}

// A colour string gives a 1x1 image, with or without the leading '#'. It is premultiplied too:
// 0xFF at alpha 0x80 gives 255*128/255 = 0x80 per channel.
TEST(SkinImage, ColourTypeGivesOnePixel) {
  const SkinImagePtr blue = LoadSkinImage(L"#FF0000FF", kColorImageType, 0);
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->width, 1);
  EXPECT_EQ(blue->pixels[0], 0xFF0000FFu);
  EXPECT_EQ(LoadSkinImage(L"80FFFFFF", kColorImageType, 0)->pixels[0], 0x80808080u);
}

// Half a PNG and empty input both give null. minbtn4.png is expected to be found nowhere, while
// minbtn1.png loads from the embedded archive.
TEST(SkinImage, UndecodableOrMissingImagesGiveNothing) {
  const std::string png = Png({1, 2, 3, 4}, 1, 1);
  EXPECT_FALSE(Decode("not an image"));
  EXPECT_FALSE(Decode(png.substr(0, png.size() / 2)));
  EXPECT_FALSE(Decode(""));
  SkinTest::UseEmbeddedArchive();
  EXPECT_FALSE(LoadSkinImage(L"res\\common\\minbtn4.png", L"", 0));
  EXPECT_TRUE(LoadSkinImage(L"res\\common\\minbtn1.png", L"", 0));
}

TEST(SkinImage, OnlyPngIsDecoded) {
  std::string bmp;
  const std::vector<uint8_t> pixel = {1, 2, 3, 255};
  stbi_write_bmp_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                         &bmp, 1, 1, 4, pixel.data());
  // This JPEG header once made the Huffman setup write past its table.
  const std::string jpeg("\xff\xd8\xff\xc4\xff\x00\x00\x60\xb0", 9);
  // A valid BMP of the same pixel is refused, and so are the nine JPEG-marked bytes, while the
  // same pixel as PNG decodes.
  EXPECT_FALSE(Decode(bmp));
  EXPECT_FALSE(Decode(jpeg));
  EXPECT_TRUE(Decode(Png(pixel, 1, 1)));
}

TEST(SkinImage, AChunkLongerThanTheInputIsRefusedBeforeTheDecoderSizesABuffer) {
  // The size is 8 bytes of signature, plus 25 for IHDR (4+4+13+4), plus 12 for an IDAT with no
  // data. The IDAT declares 0x80000000 bytes that never follow. A peak under 1 MiB shows the
  // declared length was checked against the remaining input.
  const std::string png = kPngSignature + Header(1, 1, 8, 6) + Chunk("IDAT", "", 0x80000000).substr(0, 12);
  ASSERT_EQ(png.size(), 45u);
  EXPECT_FALSE(Decode(png));
  EXPECT_LT(LastDecodePeakBytes(), 1u << 20);

  const std::string whole = Png({1, 2, 3, 255}, 1, 1);
  // Dropping the final byte cuts IEND's CRC short. Bytes after IEND are ignored.
  EXPECT_FALSE(Decode(whole.substr(0, whole.size() - 1)));  // IEND cut short
  EXPECT_TRUE(Decode(whole + "trailing bytes"));

  // An empty first IDAT made the decoder copy into a buffer it had not made yet (found by fuzzing).
  const std::string rows = DeflatedZeros(2 * (1 + 2 * 4));
  // Two rows of one filter byte plus 2 pixels * 4 bytes give 18 zero bytes. Inserting an empty
  // IDAT before them must make the same image be refused.
  EXPECT_TRUE(Decode(kPngSignature + Header(2, 2, 8, 6) + Chunk("IDAT", rows) + Chunk("IEND", "")));
  EXPECT_FALSE(Decode(kPngSignature + Header(2, 2, 8, 6) + Chunk("IDAT", "") + Chunk("IDAT", rows) + Chunk("IEND", "")));
}

TEST(SkinImage, TheLargestLegalImageFitsTheDecoderBudgetAndAnInflationBombDoesNot) {
  // 4096x4096 at 16 bits per RGBA channel: each row a filter byte and 8 bytes per pixel.
  const std::string deep = kPngSignature + Header(4096, 4096, 16, 6) +
                           Chunk("IDAT", DeflatedZeros(size_t{4096} * (1 + 4096 * 8))) + Chunk("IEND", "");
  // Each row is 1 + 4096*8 = 32769 bytes, so 134,221,824 bytes inflate. All-zero rows leave the
  // last pixel transparent black, and the peak must stay under the budget.
  const SkinImagePtr image = Decode(deep);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 4096);
  EXPECT_EQ(image->pixels.back(), 0u);
  EXPECT_LT(LastDecodePeakBytes(), kMaxDecodeBytes);

  // A small grey image whose data inflates far beyond what it needs.
  const std::string bomb = kPngSignature + Header(64, 64, 8, 0) +
                           Chunk("IDAT", DeflatedZeros(kMaxDecodeBytes + 1)) + Chunk("IEND", "");
  // A 64x64 grey image needs 64 * (1 + 64) = 4160 bytes, but its stream inflates one byte past the
  // budget. It is refused without the peak exceeding the budget.
  EXPECT_FALSE(Decode(bomb));
  EXPECT_LE(LastDecodePeakBytes(), kMaxDecodeBytes);
}

TEST(SkinImage, ImageMissingFromTheArchiveIsReadFromTheGivenPath) {
  SkinTest::UseEmbeddedArchive();
  SkinTest::TempDir dir;
  SkinTest::WriteFile(dir.Path() / "extra" / "dot.png", Png({9, 9, 9, 255}, 1, 1));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  // The working directory is the temp folder, so the relative backslashed path resolves there. It
  // is restored before the ASSERT, because an ASSERT failure would return early and leave the
  // directory changed.
  const SkinImagePtr image = LoadSkinImage(L"extra\\dot.png", L"", 0);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(image);
  // The pixel is opaque, so premultiplying leaves 9, 9, 9 unchanged.
  EXPECT_EQ(image->pixels[0], 0xFF090909u);
}

TEST(ImageString, ParsesPlainNamesAndKeyValuePairs) {
  // A plain string becomes the name, with an empty type.
  const ImageDrawSpec plain = ParseImageString(L"res\\mainWnd\\bg1.png");
  EXPECT_EQ(plain.name, L"res\\mainWnd\\bg1.png");
  EXPECT_TRUE(plain.type.empty());

  // Double spaces between pairs, unknown keys and empty values are all accepted. The mask's six
  // hex digits give zero alpha, 0x00FF0000, with hasMask set.
  const ImageDrawSpec full = ParseImageString(
      L"file='res\\mainWnd\\installPrg2.png'  corner='2,2,2,2' mask='#FF0000' fade='128' hole='true' xtiled='false' "
      L"source='1,2,3,4' dest='0,2,15,16' unknown='x' empty=''");
  EXPECT_EQ(full.name, L"res\\mainWnd\\installPrg2.png");
  EXPECT_EQ(full.corner, (SkinRect{2, 2, 2, 2}));
  EXPECT_TRUE(full.hasMask);
  EXPECT_EQ(full.mask, 0x00FF0000u);
  EXPECT_EQ(full.fade, 128);
  EXPECT_TRUE(full.hole);
  EXPECT_FALSE(full.xtiled);
  EXPECT_EQ(full.sourceRect, (SkinRect{1, 2, 3, 4}));
  EXPECT_TRUE(full.hasDest);
  EXPECT_EQ(full.dest, (SkinRect{0, 2, 15, 16}));

  // Without a space after a closing quote the list stops there.
  const ImageDrawSpec cut = ParseImageString(L"file='a.png'dest='1,1,2,2'");
  EXPECT_EQ(cut.name, L"a.png");
  EXPECT_FALSE(cut.hasDest);

  // color= sets the colour type and keeps the colour text as the name.
  const ImageDrawSpec colour = ParseImageString(L"color='#FF00FF00' dest='0,0,1,1'");
  EXPECT_EQ(colour.type, kColorImageType);
  EXPECT_EQ(colour.name, L"#FF00FF00");
  const ImageDrawSpec resource = ParseImageString(L"res='101' restype='PNG'");
  EXPECT_EQ(resource.name, L"101");
  EXPECT_EQ(resource.type, L"PNG");
  // With an unterminated quote, the whole string is taken as a plain name.
  EXPECT_EQ(ParseImageString(L"file='unterminated").name, L"file='unterminated");
}

}  // namespace
}  // namespace SkinUI
