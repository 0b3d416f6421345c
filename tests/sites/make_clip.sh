#!/bin/sh
# Makes clip.ogv, the forecast-video site's sample clip: three seconds of GStreamer's test
# picture, Theora in Ogg, no sound (gst-launch-1.0 from gstreamer1.0-tools).
set -e
cd "$(dirname "$0")/www/video"
gst-launch-1.0 -q videotestsrc num-buffers=30 pattern=smpte \
  ! video/x-raw,width=160,height=120,framerate=10/1 \
  ! theoraenc ! oggmux ! filesink location=clip.ogv
