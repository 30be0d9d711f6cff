// A Graph that only reports a size and records how it is called, so a test can see every size
// query and every palette index the generator stores, in order and unmasked.
#pragma once

#include <string>
#include <vector>

#include "imaging/graph.h"

class RecordingGraph : public Graph {
 public:
  struct StoredPixel {
    int x;
    int y;
    int index;
  };

  RecordingGraph(int width, int height) : reportedWidth(width), reportedHeight(height) {}

  int GetWidth() override {
    calls += 'W';
    return reportedWidth;
  }
  int GetHeight() override {
    calls += 'H';
    return reportedHeight;
  }
  using Graph::SetPixel;
  void SetPixel(int x, int y, int index) override {
    calls += 'P';
    stored.push_back({x, y, index});
  }

  // The index stored at (x, y), assuming every pixel was stored once in drawing order.
  int IndexAt(int x, int y) const { return stored.at(y * reportedWidth + x).index; }

  std::vector<int> Row(int y) const {
    std::vector<int> row;
    for (int x = 0; x < reportedWidth; ++x) row.push_back(IndexAt(x, y));
    return row;
  }

  std::string calls;  // W, H and P for GetWidth, GetHeight and SetPixel, in call order
  std::vector<StoredPixel> stored;

 private:
  int reportedWidth;
  int reportedHeight;
};
