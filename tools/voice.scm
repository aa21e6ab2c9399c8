;; The voice of the spoken prompts: Festival's US English HTS voice, a little slower than its
;; reading pace, with the words it would otherwise spell out letter by letter.
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params
      (list (assoc "-m" hts_engine_params) '("-g" 0.0) '("-u" 0.5) '("-r" 0.95)))
(lex.add.entry '("hmm" nil (((hh m) 1))))
(lex.add.entry '("glimmerpop" n (((g l ih) 1) ((m er) 0) ((p aa p) 2))))
