# SPDX-License-Identifier: MIT
"""A speech server for Orca that speaks into a file: one line for each utterance.

Orca loads it when its settings name it as speechServerFactory and it is on PYTHONPATH.
The file is VELMORIX_ORCA_TRANSCRIPT; key echo goes in as "key: NAME", so that a reader
can tell what the user pressed from what Orca said. Orca 43 (Debian 12) calls the server's
methods in camelCase, later Orcas (Debian 13) in snake_case: it answers to both.
"""

import os

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "Velmorix transcript"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def __init__(self):
        super().__init__()
        self._path = os.environ["VELMORIX_ORCA_TRANSCRIPT"]

    def _write(self, line):
        # One write per line, flushed at once: the test reads the file while Orca runs.
        with open(self._path, "a", encoding="utf-8") as transcript:
            transcript.write(" ".join(str(line).split()) + "\n")

    def getInfo(self):
        return [self.getFactoryName(), "transcript"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write(text)

    def speakCharacter(self, character, acss=None):
        self._write(character)

    def speakKeyEvent(self, event, acss=None):
        name = getattr(event, "get_key_name", None) or event.getKeyName
        self._write("key: " + name())

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _acss in utteranceIterator:
            self._write(context.utterance)

    def stop(self):
        pass

    def shutdown(self):
        pass

    def reset(self, text=None, acss=None):
        pass

    def increaseSpeechRate(self, step=5):
        pass

    def decreaseSpeechRate(self, step=5):
        pass

    def increaseSpeechPitch(self, step=0.5):
        pass

    def decreaseSpeechPitch(self, step=0.5):
        pass

    def increaseSpeechVolume(self, step=0.5):
        pass

    def decreaseSpeechVolume(self, step=0.5):
        pass

    def updateCapitalizationStyle(self):
        pass

    def updatePunctuationLevel(self):
        pass

    def getOutputModule(self):
        return ""

    def setOutputModule(self, module):
        pass

    def list_output_modules(self):
        return []

    get_speech_server = getSpeechServer
    get_info = getInfo
    speak_character = speakCharacter
    speak_key_event = speakKeyEvent
    say_all = sayAll
