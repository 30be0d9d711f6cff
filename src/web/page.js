// The page around the program: what it says while the program runs and after it ends, the
// download link of the latest saved picture, and the program's messages.
'use strict';

const statusLine = document.getElementById('status');
const pictureLink = document.getElementById('picture');
const messages = document.getElementById('messages');

function showMessage(text) {
  messages.textContent += text + '\n';
}

var Module = {
  print: showMessage,
  printErr: showMessage,
  onRuntimeInitialized() {
    statusLine.textContent = 'Running: press any character key for the next picture.';
  },
  onPictureSaved(bytes) {
    if (pictureLink.href) URL.revokeObjectURL(pictureLink.href);
    pictureLink.href = URL.createObjectURL(new Blob([bytes], {type: 'image/bmp'}));
    pictureLink.hidden = false;
  },
  onProgramEnded(exitCode) {
    statusLine.textContent = `The program has ended with exit code ${exitCode}.`;
    document.title = `tintflux (ended, exit code ${exitCode})`;
  },
  onAbort(reason) {
    statusLine.textContent = `The program stopped: ${reason}`;
  },
};
